"""Prints the centre "X Y" of the screen pixels of exactly one colour, read with FFmpeg's
X11 screen grab; fails when no pixel has it.
Usage: find-colour.py DISPLAY R,G,B"""
import subprocess
import sys

display, colour = sys.argv[1], bytes(int(v) for v in sys.argv[2].split(","))
size = subprocess.run(["xdpyinfo", "-display", display], capture_output=True, text=True,
                      check=True).stdout.split("dimensions:")[1].split()[0]
width, height = (int(v) for v in size.split("x"))
pixels = subprocess.run(["ffmpeg", "-v", "error", "-f", "x11grab", "-video_size", size,
                         "-i", display, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
                         "-"], capture_output=True, check=True, timeout=30).stdout
sum_x = sum_y = count = 0
start = pixels.find(colour)
while start >= 0:
    if start % 3 == 0:
        sum_x += start // 3 % width
        sum_y += start // 3 // width
        count += 1
    start = pixels.find(colour, start + 1)
if count == 0:
    sys.exit("colour %s is not on the screen" % sys.argv[2])
print(round(sum_x / count), round(sum_y / count))
