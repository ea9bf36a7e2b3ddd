# Wraps a text file in a C++ raw string literal so it can be #included.
file(READ ${IN} content)
file(WRITE ${OUT} "R\"glyphs(${content})glyphs\"\n")
