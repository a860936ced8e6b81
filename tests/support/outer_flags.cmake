# Compiler flags in the environment, as a distribution's check step exports its own, that no
# compiler takes: a configure that they reach fails, so one that passes shows they did not.
# Included by the checking scripts that configure a port.
set(ENV{CFLAGS} "-O2 -mno-such-option")
set(ENV{CXXFLAGS} "-O2 -mno-such-option")
set(ENV{LDFLAGS} "-Wl,--no-such-option")
