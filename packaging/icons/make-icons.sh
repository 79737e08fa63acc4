#!/bin/sh
# Makes the icon's smaller sizes from the 256-pixel one (ImageMagick), for
# desktops and window lists that ask for 16 to 128 pixels.
cd "$(dirname "$0")" || exit 1
for size in 16 22 24 32 48 64 128; do
    convert ../kalender.png -filter Lanczos -resize "${size}x${size}" -strip "kalender-$size.png"
done
