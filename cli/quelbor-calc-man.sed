# What help2man cannot be told: the layout that makes quelbor-calc's manual
# page read and paste as its --help does.
#
# "Exit status:" is a section of its own, not a sub-section.
s/^\.SS "Exit status:"$/.SH "EXIT STATUS"/
# Every option's name on a line of its own, however short (--json).
/^\.SH OPTIONS$/,/^\.S[HS] /{
  /^\.TP$/{
    n
    a\
.br
  }
}
# A command that goes on past a backslash takes its next line along, which
# help2man makes a paragraph of its own with the options in bold.
/^\\f(CW\$ .*\\e\\fR$/{
  N
  N
  s/\n\.IP\n/\n/
  :plain
  s/\(\n[^\n]*\)\\f[BRI]/\1/
  t plain
  s/\n\(.*\)$/\n\\f(CW    \1\\fR/
}
# Commands are set as typed: no filling, no breaks inside them, and minus
# signs that paste as such.
/^\\f(CW\$ /{
  s/\\-/-/g
  s/-/\\-/g
  s/^/.nf\
/
  s/$/\
.fi/
}
