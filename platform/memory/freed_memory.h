#ifndef TARVIK_PLATFORM_MEMORY_FREED_MEMORY_H_
#define TARVIK_PLATFORM_MEMORY_FREED_MEMORY_H_

// The C library's allocator keeps the pages of freed blocks for later use, in every thread's
// arena, so a process that is idle after a burst of work stays as large as that work made it.
// `returnFreedMemory` hands the whole free pages of every arena back to the system (malloc_trim);
// the blocks still in use stay where they are. Any thread.

namespace platform {

void returnFreedMemory();

}  // namespace platform

#endif  // TARVIK_PLATFORM_MEMORY_FREED_MEMORY_H_
