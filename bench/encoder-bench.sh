#!/usr/bin/env bash
# Benchmark of the encoder program: the OpenH264 conversion against the Software (libx264)
# conversion of the same photo-like frames, side by side in one run.
#
#   bench/encoder-bench.sh [BIN_DIR] [FRAMES]
#
# BIN_DIR is the build's bin folder with the encoder program "ffmpeg" (default build/dev/bin),
# FRAMES the number of images (default 50). Each image stays 1000 ms on screen, as in a default
# conversion; the frames are 1920x1080 JPEGs of coloured gradients with grain. Prints wall times,
# file sizes, PSNR against the frames, frame counts, and where the OpenH264 time goes: reading
# the pictures alone (once each, at their own rate, as the encoder program has them read),
# muxing alone, and the encoder program's own account of encoding and waiting.
set -euo pipefail

bin_dir=$(realpath "${1:-build/dev/bin}")
frames=${2:-50}
encoder="$bin_dir/ffmpeg"
[ -x "$encoder" ] || { echo "no encoder program at $encoder" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "Generating $frames photo-like frames at 1920x1080..."
for ((i = 0; i < frames; i++)); do
  ffmpeg -nostdin -v error -f lavfi \
    -i "gradients=s=1920x1080:n=6:seed=$((i + 1)):x0=$((i * 37 % 1900)):y0=$((i * 53 % 1000)):x1=1800:y1=1000,format=yuv444p,noise=alls=40:allf=u,gblur=sigma=1.2,noise=alls=4:allf=u" \
    -frames:v 1 -q:v 2 -y "$i.jpg"
done
cp "$((frames - 1)).jpg" "$frames.jpg"  # the last image is staged twice

seconds() { echo "$EPOCHREALTIME"; }
calc() { awk "BEGIN { print $1 }"; }
run() {  # run NAME ARGS... : times one conversion, prints the wall time in seconds
  local name=$1; shift
  local start end
  start=$(seconds)
  "$encoder" -nostdin -r 1/1 -start_number 0 -i %d.jpg "$@" -y "$name" 2> "$name.log"
  end=$(seconds)
  calc "$end - $start"
}
psnr() {  # average PSNR of a video against the frames, through the same filter chain
  ffmpeg -nostdin -i "$1" -r 1/1 -start_number 0 -i %d.jpg \
    -lavfi "[1:v]fps=25,format=yuv420p[ref];[0:v][ref]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p'
}
count() {
  ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}

echo "Converting..."
software=$(run software.mp4 -vf fps=25,format=yuv420p)
openh264=$(run openh264.mp4 -vcodec libopenh264 -vf fps=25,format=yuv420p)
start=$(seconds)
ffmpeg -nostdin -v error -r 1/1 -start_number 0 -i %d.jpg -vf format=yuv420p \
  -f yuv4mpegpipe - > /dev/null
reading=$(calc "$(seconds) - $start")
ffmpeg -nostdin -v error -i openh264.mp4 -c:v copy -f h264 stream.h264
start=$(seconds)
ffmpeg -nostdin -v error -f h264 -r 25 -i pipe:0 -c:v copy -y remux.mp4 < stream.h264
muxing=$(calc "$(seconds) - $start")

size_sw=$(stat -c %s software.mp4)
size_oh=$(stat -c %s openh264.mp4)
printf '%-10s %8s %12s %9s %7s\n' encoder "wall s" bytes "PSNR dB" frames
printf '%-10s %8.2f %12d %9s %7s\n' Software "$software" "$size_sw" "$(psnr software.mp4)" "$(count software.mp4)"
printf '%-10s %8.2f %12d %9s %7s\n' OpenH264 "$openh264" "$size_oh" "$(psnr openh264.mp4)" "$(count openh264.mp4)"
printf 'OpenH264/Software: time %.2fx, size %.2fx\n' \
  "$(calc "$openh264 / $software")" "$(calc "$size_oh / $size_sw")"
printf 'Reading the pictures alone (ffmpeg to raw yuv420p, once each): %.2f s\n' "$reading"
printf 'Muxing the H.264 stream alone (ffmpeg, stream copy): %.2f s\n' "$muxing"
echo "The encoder program's own account (its last line):"
tail -n 1 openh264.mp4.log
