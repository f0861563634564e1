// vostik_engine: generates stationary random fields from inputdata.dat and
// logconductivity.dat in the working directory. No arguments.
#include "engine/engine_main.h"

int main() { return vostik::RUN_ENGINE(); }
