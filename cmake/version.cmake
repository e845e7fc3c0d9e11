# The version the programs and the package carry.
set(TEMPHIST_VERSION "1.0.0")
