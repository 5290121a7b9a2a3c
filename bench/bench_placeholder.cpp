// Benchmarks register themselves in the other files of this folder.
