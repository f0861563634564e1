#pragma once
// Flush-to-zero for results and denormals-are-zero for operands, for the
// calling thread. The engine's program and each of its worker threads switch
// them on before computing, so results do not depend on which thread ran.
namespace vostik {

void SET_ENGINE_FLOAT_MODE();

}  // namespace vostik
