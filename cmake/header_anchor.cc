// The translation unit that compiles the shared precompiled headers (cmake/TarvikTargets.cmake).
