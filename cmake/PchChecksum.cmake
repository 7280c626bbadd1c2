# Writes the checksum file that ccache hashes in place of a precompiled header
# (CCACHE_PCH_EXTSUM): the compiler's identity and the header as its preprocessor reads it, with
# the macros it defines and without line markers. The precompiled header itself names the folder
# it was built in, so every object of another clone of the sources would miss the cache; the
# checksum names no folder.
#   cmake -DPREPROCESSED=<file> -DIDENTITY=<text> -DOUT=<header>.gch.sum -P PchChecksum.cmake
file(REMOVE "${OUT}")
if(NOT EXISTS "${PREPROCESSED}")
    message(WARNING "No preprocessed precompiled header at ${PREPROCESSED}: ccache hashes the header itself")
    return()
endif()
file(SHA256 "${PREPROCESSED}" text_sum)
string(SHA256 sum "${IDENTITY}\n${text_sum}")
file(WRITE "${OUT}.tmp" "${sum}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
file(REMOVE "${PREPROCESSED}")
