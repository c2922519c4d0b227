# The fuzz harnesses: fuzz_<name> from <name>Fuzz.cpp, seeds in corpus/<name>.
set(ZOLVARIN_FUZZ_HARNESSES ChannelDef ChannelListFiles IniSettings SmbPath WildcardMask)
