#!/bin/sh
# click_session.sh X Y PROGRAM ARGS...: runs the program in the current X display and, once its
# window "tourist-guide" shows, clicks at (X, Y) of that window (top-left origin) every 50 ms
# until the program exits; exits with the program's status.
x=$1
y=$2
shift 2
"$@" &
pid=$!
wid=""
i=0
while [ -z "$wid" ] && [ $i -lt 200 ] && kill -0 $pid 2>/dev/null; do
    wid=$(xdotool search --name '^tourist-guide$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] || sleep 0.05
    i=$((i + 1))
done
while [ -n "$wid" ] && kill -0 $pid 2>/dev/null; do
    xdotool mousemove --window "$wid" "$x" "$y" click 1 2>/dev/null
    sleep 0.05
done
wait $pid
