#ifndef TARVIK_PLATFORM_MEMORY_FREED_MEMORY_H_
#define TARVIK_PLATFORM_MEMORY_FREED_MEMORY_H_

// The C library's allocator keeps the pages of freed blocks for later use, in every thread's
// arena, so a process that is idle after a burst of work stays as large as that work made it;
// likewise every page of machine code that the launch or the work ran (and the pages the system
// mapped around each) stays mapped into the process.
//
// `returnFreedMemory` hands the whole free pages of every arena back to the system (malloc_trim),
// the blocks still in use staying where they are, and unmaps the executable pages that the
// program and its libraries map from their files: they are the files' own, kept in the system's
// file cache, so each comes back as it runs again at the cost of one page fault. A mapping of
// which the process changed any page (a debugger's breakpoint, a relocation) stays as it is.
// Any thread.

#include <cstddef>

namespace platform {

void returnFreedMemory();

// Has the allocator map every block of at least `bytes` on its own and unmap it when it is
// freed. Without it the allocator raises that bound as large blocks come and go (up to 32 MiB),
// and a freed block below the raised bound stays with the thread's arena: a worker that read one
// large file would hold its memory to the end. For the whole process; any thread.
void mapBlocksFrom(std::size_t bytes);

// Bounds the allocator's arenas to `arenas` for the whole process, so that threads beyond the
// bound share arenas instead of each keeping one of its own, with the free memory it left,
// after it ends. Call it in main, before any thread is started.
inline constexpr int kArenas = 2;
void boundArenas(int arenas = kArenas);

}  // namespace platform

#endif  // TARVIK_PLATFORM_MEMORY_FREED_MEMORY_H_
