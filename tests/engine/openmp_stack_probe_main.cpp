// Prints the stack size, in bytes, that the threading runtime gives the
// threads it starts, as it reads OMP_STACKSIZE and GOMP_STACKSIZE: the
// reference the engine's own reading of them is tested against.
#include <omp.h>
#include <pthread.h>

#include <cstddef>
#include <cstdio>

int main() {
    std::size_t size = 0;
#pragma omp parallel num_threads(2)
    {
        if (omp_get_thread_num() == 1) {
            pthread_attr_t attr;
            if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                pthread_attr_getstacksize(&attr, &size);
                pthread_attr_destroy(&attr);
            }
        }
    }
    std::printf("%zu\n", size);
    return 0;
}
