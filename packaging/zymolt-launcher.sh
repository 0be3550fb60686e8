#!/bin/sh
# zymolt: starts the game in the player's own game folder.
#
# The installed program and data files stay read-only.  Each player gets a
# folder of their own ($XDG_DATA_HOME/zymolt, or ~/.local/share/zymolt) that
# links to the installed files and holds a copy of the high-score table, so
# every player keeps their own table, and the recordings of their sessions
# in its folder replays.  Switches (/?, /Q, /I) pass through, and so does
# --replay FILE, which replays a recorded session.
set -eu

# The installed files lie beside the launcher's own folder (<prefix>/bin).
PREFIX=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
INSTALL_LIB="$PREFIX/lib/zymolt"
INSTALL_DATA="$PREFIX/share/zymolt"

# A relative XDG_DATA_HOME is to be ignored, as the base-directory rules say.
case "${XDG_DATA_HOME:-}" in
    /*) DATA_HOME=$XDG_DATA_HOME ;;
    *) DATA_HOME="${HOME:?HOME is not set}/.local/share" ;;
esac
GAME_DIR="$DATA_HOME/zymolt"
if [ ! -x "$INSTALL_LIB/ZYMOLT.EXE" ] || [ ! -f "$INSTALL_DATA/PIECE.DAT" ]; then
    echo "zymolt: the game is not installed completely (looked in $INSTALL_LIB and $INSTALL_DATA)" >&2
    exit 1
fi
mkdir -p "$GAME_DIR"

# The program looks for its own file in the current folder.
ln -sf "$INSTALL_LIB/ZYMOLT.EXE" "$GAME_DIR/ZYMOLT.EXE"
for f in "$INSTALL_DATA"/*; do
    name=$(basename "$f")
    case "$name" in
        ZYMOLT.DA4)
            # The high-score table is the player's own: copied once, never
            # overwritten.
            [ -e "$GAME_DIR/$name" ] || { cp "$f" "$GAME_DIR/$name"; chmod u+w "$GAME_DIR/$name"; }
            ;;
        *)
            ln -sf "$f" "$GAME_DIR/$name"
            ;;
    esac
done

# A recording to replay is named from where the launcher was started: its
# name is made absolute before the game folder becomes the current one.
if [ "${1:-}" = "--replay" ] && [ $# -ge 2 ]; then
    file=$2
    shift 2
    case "$file" in
        /*) ;;
        *) file="$(pwd)/$file" ;;
    esac
    set -- --replay "$file" "$@"
fi

cd "$GAME_DIR"
exec ./ZYMOLT.EXE "$@"
