#include "Heap.h"

#include <cstdlib>  // defines __GLIBC__, which the check below reads

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
