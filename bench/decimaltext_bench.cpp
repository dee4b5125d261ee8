// Conversions beside strtod, from_chars, fast_float, snprintf and to_chars.
