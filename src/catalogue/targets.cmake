# Executables of this subsystem, if any.
