// Compiled only so that the shared precompiled headers have a target to belong to.
