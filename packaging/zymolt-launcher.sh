#!/bin/sh
# zymolt: starts the game in the player's own game folder.
#
# The installed program and data files stay read-only.  Each player gets a
# folder of their own ($XDG_DATA_HOME/zymolt, or ~/.local/share/zymolt) that
# links to the installed files and holds a copy of the high-score table, so
# every player keeps their own table.  Switches (/?, /Q, /I) pass through.
set -eu

# The installed files lie beside the launcher's own folder (<prefix>/bin).
PREFIX=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
INSTALL_LIB="$PREFIX/lib/zymolt"
INSTALL_DATA="$PREFIX/share/zymolt"

DATA_HOME="${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}"
GAME_DIR="$DATA_HOME/zymolt"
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

cd "$GAME_DIR"
exec ./ZYMOLT.EXE "$@"
