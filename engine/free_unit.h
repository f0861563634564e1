#pragma once
namespace vostik {

// The smallest file number from 10 upward that is not open.
int FREE_UNIT();

}  // namespace vostik
