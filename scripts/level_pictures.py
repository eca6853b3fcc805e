"""The pictures the levels are drawn from: small pixel drawings whose colours carry their meaning
(a tree's crown green and its trunk orange, a roof red, the sea blue), on a field of a colour from
the palette's far side.

Each picture is a grid of region letters, top row first, at most 7 columns (the phone's width):
'.' is the field, '~' a second field (sea, grass, ground) where the picture has one; every other
letter is a part of the picture, coloured by the picture's own table. Motifs are the small things
a picture may hold (apples on the tree, stars in the night, waves on the sea): the level script
places a few of them, and where they stand is what makes a level deep or shallow.

A motif is (where, colour, shape, most): `where` the region letters it may stand on, `shape` one
of "dot" (one cell), "dash" (two cells side by side), "cloud" (three cells side by side).
"""

P = {}


def picture(name, rows, colours, field, motifs=(), second=None):
    """`field` lists the colours the field may take, best first; `second` the colour of '~'."""
    rows = [r for r in rows.strip("\n").split("\n")]
    width = len(rows[0])
    assert all(len(r) == width for r in rows), name
    assert width <= 7 and len(rows) <= 12, name
    used = set(colours.values()) | ({second} if second else set())
    assert not (set(field) & used), name
    for r in rows:
        for ch in r:
            assert ch in ".~" or ch in colours, (name, ch)
    P[name] = dict(name=name, rows=rows, colours=colours, field=list(field),
                   motifs=list(motifs), second=second)


SKY = ["sky", "blue", "teal", "white"]
NIGHT = ["blue", "purple", "teal"]

picture("tree", """
..GGG..
.GGGGG.
GGGGGGG
GGGGGGG
.GGGGG.
..GGG..
...T...
...T...
...T...
~~~T~~~
""", {"G": "green", "T": "orange"}, ["sky", "blue", "white"],
        [("G", "red", "dot", 5), (".", "white", "cloud", 2)], second="yellow")

picture("pine", """
...G...
..GGG..
...G...
..GGG..
.GGGGG.
..GGG..
.GGGGG.
GGGGGGG
...T...
~~~T~~~
~~~~~~~
""", {"G": "green", "T": "orange"}, ["sky", "blue", "purple"],
        [(".", "white", "dot", 5), ("G", "yellow", "dot", 3), ("G", "red", "dot", 3)],
        second="white")

picture("house", """
...R...
..RRR..
.RRRRR.
RRRRRRR
.WWWWW.
.WBWBW.
.WWWWW.
.WWDWW.
.WWDWW.
~~~~~~~
""", {"R": "red", "W": "white", "B": "sky", "D": "orange"}, ["blue", "teal", "purple"],
        [("~", "yellow", "dot", 4), (".", "white", "cloud", 2), ("R", "orange", "dot", 2)],
        second="green")

picture("sunset", """
...Y...
.Y.Y.Y.
..YYY..
YYYYYYY
..YYY..
.Y.Y.Y.
...Y...
~~~~~~~
~~~~~~~
~~~~~~~
""", {"Y": "yellow"}, ["orange", "pink", "purple", "red"],
        [("~", "white", "dash", 4), ("~", "sky", "dash", 3), (".", "red", "dot", 3)],
        second="blue")

picture("heart", """
.......
.RR.RR.
RRRRRRR
RRRRRRR
RRRRRRR
.RRRRR.
..RRR..
...R...
.......
""", {"R": "red"}, ["white", "sky", "yellow", "teal"],
        [("R", "pink", "dot", 4), (".", "pink", "dot", 4), ("R", "white", "dot", 1),
         ("R", "purple", "dot", 2), (".", "orange", "dot", 3)])

picture("fish", """
.......
..OOO.O
.OOOOOO
OWOOOOO
OOOOOOO
.OOOOOO
..OOO.O
.......
~~~~~~~
""", {"O": "orange", "W": "white"}, ["blue", "teal", "sky"],
        [("O", "yellow", "dot", 4), (".", "white", "dot", 5), ("~", "pink", "dot", 3)],
        second="green")

picture("mushroom", """
..RRR..
.RRWRR.
RRRRRRR
RWRRRWR
RRRRRRR
..SSS..
..SSS..
..SSS..
~~~~~~~
~~~~~~~
""", {"R": "red", "W": "white", "S": "yellow"}, ["sky", "teal", "blue"],
        [("R", "white", "dot", 3), ("~", "pink", "dot", 4), ("~", "purple", "dot", 3)],
        second="green")

picture("flower", """
...P...
..PPP..
.PPYPP.
..PPP..
...P...
...G...
.GGG...
...G...
...GGG.
...G...
~~~~~~~
""", {"P": "pink", "Y": "yellow", "G": "green"}, ["sky", "blue", "white"],
        [(".", "white", "cloud", 2), ("~", "red", "dot", 3), ("~", "yellow", "dot", 3)],
        second="orange")

picture("boat", """
...M...
...MW..
...MWW.
...MWWW
...M...
RRRRRRR
.RRRRR.
~~~~~~~
~~~~~~~
~~~~~~~
""", {"M": "orange", "W": "white", "R": "red"}, ["sky", "yellow", "pink"],
        [("~", "white", "dash", 4), ("~", "teal", "dash", 3), (".", "white", "cloud", 2)],
        second="blue")

picture("moon", """
...YY..
..YY...
.YY....
.YY....
.YY....
..YY...
...YY..
.......
~~~~~~~
""", {"Y": "yellow"}, ["blue", "purple"],
        [(".", "white", "dot", 6), (".", "yellow", "dot", 3), ("~", "teal", "dot", 3),
         ("~", "yellow", "dot", 3), ("Y", "orange", "dot", 2), (".", "pink", "dot", 2)],
        second="green")

picture("apple", """
...S.L.
...SLL.
.RRSRR.
RRRRRRR
RRRRRRR
RRRRRRR
RRRRRRR
.RRRRR.
..R.R..
""", {"S": "orange", "L": "green", "R": "red"}, ["white", "sky", "yellow", "teal"],
        [("R", "pink", "dot", 3), (".", "yellow", "dot", 4), ("R", "white", "dot", 1)])

picture("umbrella", """
...P...
.PPPPP.
PPPPPPP
P.P.P.P
...O...
...O...
...O...
.O.O...
..O....
""", {"P": "purple", "O": "orange"}, ["sky", "white", "teal"],
        [(".", "blue", "dot", 6), ("P", "pink", "dot", 3), ("P", "yellow", "dot", 2)])

picture("cat", """
O.....O
OO...OO
OOOOOOO
OGOOOGO
OOOOOOO
OOOPOOO
.OOOOO.
..OOO..
""", {"O": "orange", "G": "green", "P": "pink"}, ["sky", "blue", "teal", "purple"],
        [(".", "white", "dot", 4), ("O", "yellow", "dot", 3), ("O", "white", "dot", 2)])

picture("star", """
...Y...
...Y...
..YYY..
YYYYYYY
.YYYYY.
..YYY..
.YY.YY.
.Y...Y.
""", {"Y": "yellow"}, ["purple", "blue", "teal"],
        [(".", "white", "dot", 6), ("Y", "orange", "dot", 3), (".", "pink", "dot", 3),
         ("Y", "red", "dot", 2), (".", "sky", "dot", 3)])

picture("rocket", """
...R...
..RWR..
..WWW..
..WBW..
..WWW..
..WWW..
.RWWWR.
RRWWWRR
R.OOO.R
..OYO..
...Y...
""", {"R": "red", "W": "white", "B": "sky", "O": "orange", "Y": "yellow"}, ["blue", "purple"],
        [(".", "white", "dot", 5), (".", "yellow", "dot", 3), (".", "pink", "dot", 2)])

picture("snowman", """
..HHH..
..HHH..
.HHHHH.
..WWW..
.WWWWW.
..WNW..
..WWW..
.WWWWW.
WWWRWWW
.WWWWW.
~~~~~~~
""", {"H": "purple", "W": "white", "N": "orange", "R": "red"}, ["sky", "blue", "teal"],
        [(".", "white", "dot", 5), ("W", "blue", "dot", 2), ("~", "sky", "dot", 3)],
        second="green")

picture("car", """
.......
..RRRR.
.RWRWR.
RRRRRRR
RRRRRRR
.BB.BB.
~~~~~~~
~~~~~~~
""", {"R": "red", "W": "white", "B": "blue"}, ["sky", "yellow", "teal"],
        [(".", "white", "cloud", 2), ("~", "white", "dash", 3), ("R", "orange", "dot", 2)],
        second="purple")

picture("balloon", """
..RRR..
.RRRRR.
.RRRRR.
.RRRRR.
..RRR..
...R...
...W...
....W..
...W...
....W..
...W...
""", {"R": "red", "W": "white"}, ["sky", "yellow", "teal"],
        [(".", "white", "cloud", 3), ("R", "pink", "dot", 2), (".", "blue", "dot", 3)])

picture("icecream", """
..PPP..
.PPPPP.
.PPRPP.
.WWWWW.
.WWWWW.
..OOO..
..OOO..
..OOO..
...O...
...O...
""", {"P": "pink", "R": "red", "W": "white", "O": "orange"}, ["sky", "teal", "blue"],
        [("P", "yellow", "dot", 2), ("W", "yellow", "dot", 2), (".", "white", "dot", 4)])

picture("cherries", """
.....L.
....LL.
....G..
...G.G.
..G...G
.G....G
RRR..RR
RRR.RRR
RRR.RRR
.......
""", {"L": "green", "G": "teal", "R": "red"}, ["white", "sky", "yellow"],
        [("R", "pink", "dot", 2), (".", "pink", "dot", 4), (".", "orange", "dot", 3)])

picture("key", """
.YYY...
Y...Y..
Y...Y..
.YYY...
..Y....
..Y....
..YY...
..Y....
..YYY..
..Y....
""", {"Y": "yellow"}, ["blue", "purple", "red", "teal"],
        [(".", "white", "dot", 5), (".", "sky", "dot", 3), ("Y", "orange", "dot", 2)])

picture("mug", """
.S.S...
..S.S..
.......
WWWWW..
WOOOWWW
WOOOW.W
WOOOW.W
WOOOWWW
WWWWW..
.WWW...
""", {"S": "white", "W": "red", "O": "orange"}, ["sky", "teal", "yellow"],
        [("W", "white", "dot", 3), (".", "blue", "dot", 4)])

picture("bell", """
...O...
..YYY..
.YYYYY.
.YYYYY.
.YYYYY.
YYYYYYY
YYYYYYY
...O...
""", {"O": "orange", "Y": "yellow"}, ["red", "teal", "blue", "purple"],
        [(".", "white", "dot", 5), ("Y", "white", "dot", 2), (".", "green", "dot", 3)])

picture("butterfly", """
PP...PP
PPP.PPP
PYPBPYP
PPPBPPP
.PPBPP.
PPPBPPP
PYP.PYP
PP...PP
""", {"P": "pink", "Y": "yellow", "B": "orange"}, ["sky", "green", "teal", "white"],
        [("P", "white", "dot", 3), (".", "white", "cloud", 2), ("P", "purple", "dot", 2)])

picture("crown", """
.......
Y..Y..Y
YY.Y.YY
YYYYYYY
YRYBYRY
YYYYYYY
.......
""", {"Y": "yellow", "R": "red", "B": "sky"}, ["purple", "blue", "teal"],
        [(".", "white", "dot", 5), ("Y", "white", "dot", 2), (".", "pink", "dot", 3)])

picture("cactus", """
...G...
..GGG..
G.GGG..
G.GGG.G
GGGGG.G
..GGGGG
..GGG..
..GGG..
~~~~~~~
~~~~~~~
""", {"G": "green"}, ["sky", "blue", "teal"],
        [("G", "pink", "dot", 3), ("~", "orange", "dot", 4), (".", "white", "cloud", 2)],
        second="yellow")

picture("lighthouse", """
...Y...
..RRR..
..WWW..
..RRR..
..WWW..
..RRR..
..WWW..
.RRRRR.
~~~~~~~
~~~~~~~
""", {"Y": "yellow", "R": "red", "W": "white"}, ["purple", "sky", "teal"],
        [("~", "white", "dash", 4), ("~", "teal", "dash", 3), (".", "yellow", "dot", 3)],
        second="blue")

picture("anchor", """
...O...
..O.O..
...O...
.OOOOO.
...O...
...O...
O..O..O
OO.O.OO
.OOOOO.
""", {"O": "orange"}, ["blue", "teal", "sky"],
        [(".", "white", "dot", 6), (".", "green", "dot", 3), ("O", "yellow", "dot", 2)])

picture("carrot", """
..G.G..
...GG..
..GG...
..OO...
..OOO..
..OOO..
...OO..
...OO..
....O..
""", {"G": "green", "O": "orange"}, ["white", "sky", "purple"],
        [("O", "yellow", "dot", 2), (".", "pink", "dot", 4), (".", "teal", "dot", 3)])

picture("ghost", """
..WWW..
.WWWWW.
WWBWBWW
WWWWWWW
WWWPWWW
WWWWWWW
WWWWWWW
W.W.W.W
""", {"W": "white", "B": "blue", "P": "pink"}, ["purple", "teal", "green"],
        [(".", "yellow", "dot", 5), (".", "orange", "dot", 3), ("W", "sky", "dot", 2)])

picture("robot", """
...R...
...R...
SSSSSSS
SYSSSYS
SSSSSSS
SRRRRRS
SSSSSSS
.S...S.
""", {"R": "red", "S": "sky", "Y": "yellow"}, ["purple", "green", "orange"],
        [(".", "white", "dot", 4), ("S", "white", "dot", 2), (".", "pink", "dot", 3)])

picture("gem", """
.......
.TTTTT.
TTSTSTT
TTTTTTT
.TTTTT.
..TTT..
...T...
.......
""", {"T": "teal", "S": "white"}, ["purple", "red", "orange", "pink"],
        [(".", "yellow", "dot", 5), ("T", "sky", "dot", 3), (".", "white", "dot", 3)])

picture("lollipop", """
.PPPPP.
PPWWWPP
PWPPPWP
PWPWPWP
PWPPWPP
PPWWPPP
.PPPPP.
...W...
...W...
...W...
""", {"P": "pink", "W": "white"}, ["sky", "teal", "yellow"],
        [(".", "purple", "dot", 4), (".", "blue", "dot", 3), ("P", "red", "dot", 2)])

picture("candle", """
...Y...
..YOY..
...Y...
...K...
..RRR..
..RRR..
..RRR..
..RRR..
.WWWWW.
""", {"Y": "yellow", "O": "orange", "K": "white", "R": "red", "W": "sky"},
        ["blue", "purple", "teal"],
        [(".", "white", "dot", 4), ("R", "pink", "dot", 2), (".", "yellow", "dot", 3)])

picture("kite", """
...R...
..RRY..
.RRRYY.
RRRRYYY
.BBBPP.
..BBP..
...B...
....W..
...W...
..W....
""", {"R": "red", "Y": "yellow", "B": "blue", "P": "purple", "W": "white"}, ["sky", "teal"],
        [(".", "white", "cloud", 3), (".", "white", "dot", 3)])

picture("leaf", """
......G
....GGG
..GGGGG
.GGGYGG
.GGYGG.
GGYGG..
GYGG...
Y......
""", {"G": "green", "Y": "yellow"}, ["white", "sky", "orange", "pink"],
        [("G", "teal", "dot", 3), (".", "red", "dot", 3), (".", "yellow", "dot", 3)])

picture("rainbow", """
.......
..RRR..
.ROOOR.
ROYYYOR
OYG.GYO
YG...GY
G.....G
""", {"R": "red", "O": "orange", "Y": "yellow", "G": "green"}, ["sky", "blue", "white"],
        [(".", "white", "cloud", 3), (".", "white", "dot", 3)])

picture("island", """
.GG.GG.
GGGGGGG
G.OGG.G
...O...
...O...
..YOY..
.YYYYY.
~~~~~~~
~~~~~~~
""", {"G": "green", "O": "orange", "Y": "yellow"}, ["sky", "pink", "white"],
        [("~", "white", "dash", 4), ("~", "teal", "dash", 3), (".", "white", "cloud", 2)],
        second="blue")

picture("drop", """
...S...
...S...
..SSS..
..SSS..
.SSSSS.
.SWSSS.
.SWSSS.
..SSS..
""", {"S": "sky", "W": "white"}, ["orange", "yellow", "pink", "green"],
        [(".", "red", "dot", 3), (".", "white", "dot", 3), ("S", "blue", "dot", 2)])

picture("strawberry", """
..GGG..
.GGGGG.
RRRRRRR
RYRRRYR
RRRYRRR
.RYRRR.
.RRRYR.
..RRR..
...R...
""", {"G": "green", "R": "red", "Y": "yellow"}, ["white", "sky", "teal"],
        [("R", "white", "dot", 2), (".", "pink", "dot", 4), (".", "purple", "dot", 3)])

picture("gift", """
..R.R..
...R...
PPPRPPP
PPPRPPP
RRRRRRR
PPPRPPP
PPPRPPP
PPPRPPP
""", {"R": "red", "P": "purple"}, ["white", "sky", "yellow", "teal"],
        [("P", "pink", "dot", 3), (".", "orange", "dot", 3), (".", "green", "dot", 3)])

picture("traffic", """
..PPP..
.PRRRP.
.PRRRP.
.PYYYP.
.PYYYP.
.PGGGP.
.PGGGP.
..PPP..
...P...
...P...
""", {"P": "purple", "R": "red", "Y": "yellow", "G": "green"}, ["sky", "white", "teal"],
        [(".", "white", "cloud", 2), (".", "blue", "dot", 3)])

picture("tulips", """
.......
.R...Y.
RRR.YYY
RRR.YYY
.G...G.
.GG.GG.
..G.G..
~~~~~~~
~~~~~~~
""", {"R": "red", "Y": "yellow", "G": "green"}, ["sky", "white", "blue"],
        [(".", "white", "cloud", 2), ("~", "pink", "dot", 3), ("~", "purple", "dot", 3)],
        second="orange")

picture("hourglass", """
OOOOOOO
.YYYYY.
..YYY..
...Y...
...Y...
..Y.Y..
.YYYYY.
OOOOOOO
""", {"O": "orange", "Y": "yellow"}, ["blue", "purple", "teal"],
        [(".", "white", "dot", 5), (".", "sky", "dot", 3), ("Y", "white", "dot", 1)])

picture("owl", """
P.....P
PPPPPPP
PWWPWWP
PWYPYWP
PWWOWWP
PPPOPPP
PPPPPPP
.P...P.
~~~~~~~
""", {"P": "purple", "W": "white", "Y": "yellow", "O": "orange"}, ["blue", "teal", "sky"],
        [(".", "white", "dot", 4), (".", "yellow", "dot", 3), ("P", "pink", "dot", 2)],
        second="green")

picture("envelope", """
.......
WWWWWWW
RWWWWWR
WRWWWRW
WWRWRWW
WWWRWWW
WWWWWWW
.......
""", {"W": "white", "R": "red"}, ["sky", "teal", "purple", "green"],
        [(".", "yellow", "dot", 4), (".", "pink", "dot", 3), ("W", "sky", "dot", 2)])

picture("bus", """
.......
YYYYYYY
YWYWYWY
YWYWYWY
YYYYYYY
YYYYYYY
.B...B.
~~~~~~~
""", {"Y": "yellow", "W": "white", "B": "blue"}, ["sky", "teal", "pink"],
        [(".", "white", "cloud", 2), ("Y", "red", "dot", 2), ("~", "white", "dash", 3)],
        second="purple")

picture("pumpkin", """
...G...
...G...
.OOOOO.
OOYOYOO
OOOOOOO
OYOOOYO
OOYYYOO
.OOOOO.
""", {"G": "green", "O": "orange", "Y": "yellow"}, ["purple", "blue", "teal"],
        [(".", "white", "dot", 5), (".", "pink", "dot", 3), ("O", "red", "dot", 2)])

# The first levels' small boards, one idea each.
picture("dot", """
...
.R.
...
""", {"R": "red"}, ["sky", "yellow"], [(".", "yellow", "dot", 1)])

picture("stripes", """
SSS
...
SSS
...
""", {"S": "sky"}, ["yellow", "pink"])

picture("plus", """
.G..
GGG.
.G..
....
""", {"G": "green"}, ["white", "purple"], [(".", "yellow", "dot", 2)])

picture("window", """
WWWW
W..W
W..W
WWWW
~~~~
""", {"W": "white"}, ["sky", "blue"], [(".", "yellow", "dot", 1)], second="green")

picture("smile", """
.YYY.
YBYBY
YYYYY
YRRRY
.YYY.
""", {"Y": "yellow", "B": "blue", "R": "red"}, ["sky", "teal"])

picture("arrow", """
..R.
.RR.
RRRR
.RR.
..R.
....
""", {"R": "red"}, ["sky", "white", "teal"], [(".", "yellow", "dot", 2), ("R", "orange", "dot", 1)])

picture("sailboat", """
..W..
..WW.
..WWW
..M..
RRRRR
~~~~~
""", {"W": "white", "M": "orange", "R": "red"}, ["sky", "yellow"],
        [("~", "white", "dash", 1)], second="blue")

picture("flag", """
RRRRR
WWWWW
RRRRR
M....
M....
M....
M....
""", {"R": "red", "W": "white", "M": "orange"}, ["sky", "teal"], [(".", "white", "cloud", 1)])

picture("cup", """
......
YYYY..
YYYYYY
YYYY.Y
YYYYYY
YYYY..
.YY...
""", {"Y": "yellow"}, ["purple", "blue", "red"], [(".", "white", "dot", 2), ("Y", "orange", "dot", 1)])

picture("tent", """
..R..
.RRR.
.RWR.
RRWRR
RWWWR
~~~~~
""", {"R": "red", "W": "white"}, ["sky", "teal"], [(".", "yellow", "dot", 1), ("~", "yellow", "dot", 1)],
        second="green")

# The first ten levels, in order, then the cycle that never shows a picture again within forty
# levels (every name appears once in it).
FIRST = ["dot", "stripes", "plus", "window", "smile", "arrow", "sailboat", "flag", "cup", "tent"]
CYCLE = ["tree", "fish", "house", "heart", "star", "mushroom", "boat", "cat", "apple", "moon",
         "flower", "rocket", "umbrella", "snowman", "car", "balloon", "icecream", "cherries",
         "key", "sunset", "mug", "bell", "butterfly", "crown", "cactus", "lighthouse", "anchor",
         "carrot", "ghost", "robot", "gem", "lollipop", "candle", "kite", "leaf", "rainbow",
         "island", "drop", "strawberry", "gift", "traffic", "tulips", "hourglass", "owl",
         "envelope", "bus", "pumpkin", "pine"]
assert len(set(CYCLE)) == len(CYCLE) and all(n in P for n in CYCLE + FIRST)
assert not set(CYCLE) & set(FIRST)
