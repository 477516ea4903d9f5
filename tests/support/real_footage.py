"""Footage of a thrown ball made the way a phone films it, with the ball's true centre known
for every picture; used by make-real-footage (which writes the clips) and by the benchmark
that measures the tracker on them (which reads the truth back).

Every clip shows a ball thrown along a parabola with a known g at a known scale, drawn for
the true time of every picture: lit from one side (Lambert shading, a specular highlight),
its silhouette's edge blended by 4 x 4 samples a pixel, sensor noise added, converted to
BT.709 limited range and encoded as a phone stores it. The kinds add what makes real
footage hard: a large ball, a half-frame shutter, real photographs and street footage
behind, still look-alikes of the ball's colour beside its path, a pillar hiding it, a slow
motion under mains-light flicker, a white ball leaving the picture.

The truth file FOLDER/KIND.truth is plain text, one "key value..." a line, '#' comments:
    kind NAME
    clip FILE                the clip's file name, in the same folder
    size W H                 the picture's size
    rate R                   pictures per second the clip is played at
    capture_rate C           pictures per second it was filmed at (R unless slow motion)
    g G                      m/s^2 of the throw
    pixels_per_metre P       the scale of the throw
    colour_at X Y            a whole pixel on the first picture's ball (where its centre is)
    pictures N
and then N lines "picture INDEX TIME X Y RADIUS STATE": TIME in seconds of real time from
the first picture (the middle of its exposure), X Y the ball's true centre in pixels with
pixel (i, j) covering [i, i+1) x [j, j+1) (so a tracker that puts pixel i at i reports
X - 0.5, Y - 0.5), RADIUS its radius in pixels, STATE one of
    visible   wholly inside the picture, nothing in front of it
    partial   partly covered or partly outside the picture
    hidden    wholly behind the pillar
    outside   wholly outside the picture

Kinds with two markers (MARKER_KINDS) show a red ball falling freely from rest and a blue
ball gliding at constant speed along a horizontal line, drawn alike, both on every
picture. Their truth file adds, after the first marker's "picture" lines (which stay the
falling ball's, as above):
    markers M                how many markers (2)
    marker_colour_at K X Y   a whole pixel at marker K's centre on the first picture (K from 1)
    marker K INDEX TIME X Y RADIUS STATE
                             marker K on picture INDEX, as a "picture" line says it
    reappears K INDEX        the first picture after marker K was hidden where it shows whole
                             again (hidden kinds only)
In the hidden kind the gliding ball passes behind a pillar and, while hidden, drops to
another line further down, beyond the search's reach of where its motion puts it.
"""

import math
import os
import zlib
import subprocess
import sys

import numpy as np

OPENCV_DATA = "/usr/share/doc/opencv-doc/examples/data"

ORANGE = (255.0, 100.0, 50.0)
WHITE = (285.0, 285.0, 280.0)
CONE = (250.0, 95.0, 40.0)
COAT = (225.0, 75.0, 40.0)


class Kind:
    def __init__(self, name, size, pictures, radius, **extra):
        self.name = name
        self.width, self.height = size
        self.pictures = pictures
        self.radius = radius
        self.rate = extra.get("rate", 30)
        self.capture_rate = extra.get("capture_rate", self.rate)
        self.codec = extra.get("codec", "h264")
        self.background = extra.get("background", "wall")
        self.colour = extra.get("colour", ORANGE)
        # Share of a picture's interval the shutter is open; 0 for a sharp picture.
        self.shutter = extra.get("shutter", 0.0)
        self.noise = extra.get("noise", 3.0)
        self.flicker = extra.get("flicker", 0.0)
        self.lookalikes = extra.get("lookalikes", ())
        self.pillar = extra.get("pillar")
        # The throw, in shares of the picture: the start (from the top left), the way the
        # ball goes right in the clip's duration, the height it rises to its top (a
        # symmetric throw: it comes back to the start's height at the end).
        self.start = extra.get("start", (0.15, 0.8))
        self.travel = extra.get("travel", 0.7)
        self.rise = extra.get("rise", 0.6)
        self.g = 9.81
        duration = (pictures - 1) / self.capture_rate
        self.ppm = self.rise * self.height / (self.g * duration * duration / 8.0)
        # In m/s, x right, y up.
        self.speed = (self.travel * self.width / (self.ppm * duration), self.g * duration / 2.0)

    @property
    def ext(self):
        return "mov" if self.codec == "hevc" else "mp4"


KINDS = {}


def _add(kind):
    KINDS[kind.name] = kind


# Lit balls, a table of radii: at 1080p where the size matters.
_add(Kind("lit_r8_mp4", (640, 480), 40, 8))
_add(Kind("lit_r12_mp4", (640, 480), 40, 12))
_add(Kind("lit_r16_mp4", (1280, 720), 40, 16))
_add(Kind("lit_r30_mp4", (1920, 1080), 40, 30, rate=60))
_add(Kind("lit_r50_mp4", (1920, 1080), 40, 50, rate=60))
_add(Kind("lit_r60_mp4", (1920, 1080), 40, 60, rate=60))
# A half-frame shutter: 15 to 30 px of blur along the motion.
_add(Kind("blur_r16_mp4", (1280, 720), 30, 16, shutter=0.5))
# HEVC in QuickTime, as iPhones store it.
_add(Kind("lit_r14_hevc_mov", (1280, 720), 40, 14, codec="hevc"))
# A photograph behind, orange cones standing beside the path.
_add(Kind("photo_cones_r16_mp4", (1280, 720), 40, 16, background="photo",
          lookalikes=(("cone", 0.35, 45), ("cone", 0.62, -50), ("coat", 0.8, 55))))
# Street footage behind (people walking), cones and red coats beside the path.
_add(Kind("street_r12_mp4", (768, 576), 40, 12, background="street",
          lookalikes=(("cone", 0.3, 20), ("coat", 0.5, -30), ("cone", 0.7, 50),
                      ("coat", 0.85, -40))))
# Behind a pillar for a few pictures; a cone before it within the search's reach of the
# last sight of the ball, another past it.
_add(Kind("hidden_pillar_r16_mp4", (1280, 720), 40, 16, background="photo",
          pillar=0.5, lookalikes=(("cone", 0.38, 40), ("cone", 0.66, 45))))
# Filmed at 240/s under 100 Hz light (+-6 %), stored at 30/s as phones store slow motion.
_add(Kind("slowmo240_flicker_r14_mp4", (1280, 720), 48, 14, capture_rate=240,
          flicker=0.06, rise=0.4))
# A white ball on a dark wall leaving the picture by its right side.
_add(Kind("white_exit_r16_mp4", (1280, 720), 40, 16, background="dark", colour=WHITE,
          start=(0.2, 0.8), travel=1.2))


def ball_centre(kind, ppm, t):
    """The ball's centre at real time t, in pixels (edges at whole numbers)."""
    # A little off the pixel grid, as a real ball is.
    x0 = kind.start[0] * kind.width + 0.37
    y0 = kind.start[1] * kind.height + 0.61
    vx, vy = kind.speed
    return (x0 + vx * ppm * t, y0 - vy * ppm * t + 0.5 * kind.g * ppm * t * t)


def picture_time(kind, n):
    return n / kind.capture_rate


# Light from the upper left, a little in front; the camera looks along -z.
_LIGHT = np.array((-0.55, -0.5, 0.67))
_LIGHT = _LIGHT / np.linalg.norm(_LIGHT)
_HALF = _LIGHT + np.array((0.0, 0.0, 1.0))
_HALF = _HALF / np.linalg.norm(_HALF)


def _sphere_patch(colour, cx, cy, radius, left, top, w, h, samples=4):
    """The lit ball over the patch [left, left+w) x [top, top+h): its colour (premultiplied
    by coverage) and its coverage, from samples x samples points a pixel."""
    offsets = (np.arange(samples) + 0.5) / samples
    xs = left + np.arange(w)[None, :, None, None] + offsets[None, None, None, :]
    ys = top + np.arange(h)[:, None, None, None] + offsets[None, None, :, None]
    dx = (xs - cx) / radius
    dy = (ys - cy) / radius
    d2 = dx * dx + dy * dy
    inside = d2 <= 1.0
    dz = np.sqrt(np.clip(1.0 - d2, 0.0, 1.0))
    lambert = np.clip(dx * _LIGHT[0] + dy * _LIGHT[1] + dz * _LIGHT[2], 0.0, 1.0)
    specular = np.clip(dx * _HALF[0] + dy * _HALF[1] + dz * _HALF[2], 0.0, 1.0) ** 40
    shade = 0.28 + 0.82 * lambert
    rgb = np.stack([c * shade + 200.0 * specular for c in colour], axis=-1)
    rgb = np.where(inside[..., None], rgb, 0.0)
    coverage = inside.mean(axis=(2, 3))
    return rgb.mean(axis=(2, 3)), coverage


def _composite_ball(picture, kind, centres, radius):
    """Draws the ball, averaged over the sub-frame centres (one for a sharp picture)."""
    xs = [c[0] for c in centres]
    ys = [c[1] for c in centres]
    left = max(0, int(math.floor(min(xs) - radius)) - 1)
    top = max(0, int(math.floor(min(ys) - radius)) - 1)
    right = min(kind.width, int(math.ceil(max(xs) + radius)) + 2)
    bottom = min(kind.height, int(math.ceil(max(ys) + radius)) + 2)
    if right <= left or bottom <= top:
        return
    w, h = right - left, bottom - top
    colour = np.zeros((h, w, 3))
    cover = np.zeros((h, w))
    for cx, cy in centres:
        rgb, c = _sphere_patch(kind.colour, cx, cy, radius, left, top, w, h)
        colour += rgb
        cover += c
    colour /= len(centres)
    cover /= len(centres)
    patch = picture[top:bottom, left:right]
    patch[:] = patch * (1.0 - cover[..., None]) + colour


def _wall(kind):
    """A plain wall lit from the left: light beige, a gentle fall-off."""
    x = np.linspace(1.0, 0.82, kind.width)[None, :, None]
    y = np.linspace(1.0, 0.92, kind.height)[:, None, None]
    return (np.array((215.0, 212.0, 200.0))[None, None, :] * x * y * np.ones((kind.height, 1, 1))).astype(np.float32)


def _dark_wall(kind):
    x = np.linspace(1.0, 0.75, kind.width)[None, :, None]
    return (np.array((70.0, 78.0, 90.0))[None, None, :] * x * np.ones((kind.height, 1, 1))).astype(np.float32)


def _photo(kind, name):
    import cv2

    image = cv2.imread(os.path.join(OPENCV_DATA, name), cv2.IMREAD_COLOR)
    if image is None:
        raise SystemExit(f"no photograph {name} in {OPENCV_DATA} (Debian package opencv-doc)")
    image = cv2.resize(image, (kind.width, kind.height), interpolation=cv2.INTER_CUBIC)
    return image[:, :, ::-1].astype(np.float32)


class _Street:
    """Pictures of vtest.avi (a square with people walking), one a picture, from the 100th."""

    def __init__(self, kind):
        import cv2

        self.kind = kind
        self.capture = cv2.VideoCapture(os.path.join(OPENCV_DATA, "vtest.avi"))
        if not self.capture.isOpened():
            raise SystemExit(f"no vtest.avi in {OPENCV_DATA} (Debian package opencv-doc)")
        self.capture.set(cv2.CAP_PROP_POS_FRAMES, 100)
        self.cv2 = cv2

    def picture(self):
        ok, image = self.capture.read()
        if not ok:
            raise SystemExit("vtest.avi ended early")
        image = self.cv2.resize(image, (self.kind.width, self.kind.height))
        return image[:, :, ::-1].astype(np.float32)


def _lookalike_layer(kind, ppm):
    """Still objects of the ball's colour beside its path, as (colour, coverage) over the
    whole picture: cones (shaded triangles with a white band) and coats (a shaded
    rounded block, the size of a person at this scale). Each stands where the path is at
    the given share of the clip's duration, `gap` pixels from the path's edge (+ below)."""
    colour = np.zeros((kind.height, kind.width, 3))
    cover = np.zeros((kind.height, kind.width))
    duration = (kind.pictures - 1) / kind.capture_rate
    yy, xx = np.mgrid[0:kind.height, 0:kind.width]
    xx = xx + 0.5
    yy = yy + 0.5
    for shape, share, gap in kind.lookalikes:
        cx, cy = ball_centre(kind, ppm, share * duration)
        side = 1 if gap > 0 else -1
        if shape == "cone":
            height, half = 3.2 * kind.radius, 1.3 * kind.radius
            # Its tip (above) or its base (below) `gap` px from the ball's edge.
            near = cy + side * (kind.radius + abs(gap))
            top = near if side > 0 else near - height
            base = top + height
            across = (yy - top) / height * half
            mask = (yy >= top) & (yy <= base) & (np.abs(xx - cx) <= across)
            band = (yy - top > 0.45 * height) & (yy - top < 0.6 * height)
            shade = 0.75 + 0.35 * np.clip(-(xx - cx) / half, -1, 1)
            body = np.stack([c * shade for c in CONE], axis=-1)
            body = np.where(band[..., None], np.array((235.0, 235.0, 230.0)), body)
        else:
            height, half = 5.0 * kind.radius, 1.6 * kind.radius
            near = cy + side * (kind.radius + abs(gap))
            top = near if side > 0 else near - height
            u = (xx - cx) / half
            v = (yy - top) / height
            mask = u**4 + (2.0 * v - 1.0) ** 4 <= 1.0
            shade = 0.7 + 0.3 * np.clip(-u, -1, 1) - 0.15 * v
            body = np.stack([c * shade for c in COAT], axis=-1)
        colour = np.where(mask[..., None], body, colour)
        cover = np.where(mask, 1.0, cover)
    return colour.astype(np.float32), cover.astype(np.float32)


def _pillar_box(kind):
    """The pillar's columns: 7.5 radii wide, centred where the path is at `pillar`."""
    half = 3.75 * kind.radius
    centre = kind.pillar * kind.width
    return centre - half, centre + half


def _draw_pillar(picture, kind):
    left, right = _pillar_box(kind)
    xs = np.arange(kind.width) + 0.5
    inside = (xs >= left) & (xs < right)
    u = (xs[inside] - left) / (right - left)
    shade = 0.6 + 0.5 * np.sin(np.pi * u)
    column = np.array((120.0, 118.0, 112.0))[None, :] * shade[:, None]
    picture[:, inside] = column[None, :, :]


def _state(kind, cx, cy, r):
    out_x = cx + r <= 0 or cx - r >= kind.width
    out_y = cy + r <= 0 or cy - r >= kind.height
    if out_x or out_y:
        return "outside"
    within = cx - r >= 0 and cx + r <= kind.width and cy - r >= 0 and cy + r <= kind.height
    if kind.pillar is not None:
        left, right = _pillar_box(kind)
        if cx - r >= left and cx + r <= right:
            return "hidden"
        if cx + r > left and cx - r < right:
            return "partial"
    return "visible" if within else "partial"


def _rgb_to_bytes(picture):
    return np.clip(np.rint(picture), 0, 255).astype(np.uint8)


def render(kind, out, truth):
    ppm = kind.ppm
    rng = np.random.default_rng(zlib.crc32(kind.name.encode()))
    street = _Street(kind) if kind.background == "street" else None
    if kind.background == "photo":
        still = _photo(kind, "building.jpg")
    elif kind.background == "dark":
        still = _dark_wall(kind)
    else:
        still = _wall(kind)
    looks = _lookalike_layer(kind, ppm) if kind.lookalikes else None
    if looks is not None and street is None:
        still = still * (1.0 - looks[1][..., None]) + looks[0]
        looks = None

    first = ball_centre(kind, ppm, 0.0)
    truth.write(f"kind {kind.name}\n")
    truth.write(f"clip {kind.name}.{kind.ext}\n")
    truth.write(f"size {kind.width} {kind.height}\n")
    truth.write(f"rate {kind.rate}\n")
    truth.write(f"capture_rate {kind.capture_rate}\n")
    truth.write(f"g {kind.g}\n")
    truth.write(f"pixels_per_metre {ppm!r}\n")
    truth.write(f"colour_at {int(math.floor(first[0]))} {int(math.floor(first[1]))}\n")
    truth.write(f"pictures {kind.pictures}\n")
    truth.write("# picture INDEX TIME X Y RADIUS STATE\n")

    interval = 1.0 / kind.capture_rate
    for n in range(kind.pictures):
        t = picture_time(kind, n)
        if street is not None:
            picture = street.picture()
        else:
            picture = still.copy()
        if looks is not None:
            colour, cover = looks
            picture = picture * (1.0 - cover[..., None]) + colour
        if kind.shutter > 0:
            exposure = kind.shutter * interval
            steps = 12
            times = [t + exposure * ((k + 0.5) / steps - 0.5) for k in range(steps)]
        else:
            times = [t]
        centres = [ball_centre(kind, ppm, s) for s in times]
        _composite_ball(picture, kind, centres, kind.radius)
        if kind.pillar is not None:
            _draw_pillar(picture, kind)
        if kind.flicker:
            # 100 Hz light (mains at 50 Hz) sampled at the capture rate.
            picture *= np.float32(1.0 + kind.flicker * math.cos(2 * math.pi * 100.0 * t + 0.4))
        if kind.noise:
            picture += rng.standard_normal(picture.shape, dtype=np.float32) * kind.noise
        out.write(_rgb_to_bytes(picture).tobytes())
        cx, cy = ball_centre(kind, ppm, t)
        state = _state(kind, cx, cy, kind.radius)
        truth.write(f"picture {n} {t!r} {cx!r} {cy!r} {kind.radius} {state}\n")


def encoder_arguments(kind):
    """ffmpeg's output options: a phone's encoder, BT.709 tagged and converted."""
    colour = ["-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
              "-color_range", "tv"]
    if kind.codec == "hevc":
        codec = ["-c:v", "libx265", "-preset", "fast", "-crf", "23", "-x265-params",
                 "log-level=error", "-tag:v", "hvc1"]
    else:
        codec = ["-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-profile:v", "high"]
    return codec + ["-pix_fmt", "yuv420p"] + colour


def make(kind_name, folder):
    kind = KINDS.get(kind_name) or MARKER_KINDS.get(kind_name)
    if kind is None:
        print(f"unknown kind {kind_name}", file=sys.stderr)
        return 2
    clip = os.path.join(folder, f"{kind.name}.{kind.ext}")
    if kind_name in MARKER_KINDS:
        output = marker_encoder_arguments(kind)
        draw = render_markers
    else:
        output = ["-vf", "scale=out_color_matrix=bt709:out_range=tv"] + encoder_arguments(kind)
        draw = render
    command = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f",
               "rawvideo", "-pix_fmt", "rgb24", "-s", f"{kind.width}x{kind.height}",
               "-framerate", str(kind.rate), "-i", "-"] + output + [clip]
    encoder = subprocess.Popen(command, stdin=subprocess.PIPE)
    truth_path = os.path.join(folder, f"{kind.name}.truth")
    try:
        with open(truth_path, "w") as truth:
            draw(kind, encoder.stdin, truth)
        encoder.stdin.close()
        status = encoder.wait(timeout=120)
    except BaseException:
        encoder.kill()
        raise
    if status != 0:
        print(f"ffmpeg could not encode {clip}", file=sys.stderr)
        return 1
    print(clip)
    return 0


def read_truth(path):
    """The truth file as a dict: the keys above, 'pictures' a list of
    (index, time, x, y, radius, state); with several markers, 'marker' maps K to such a
    list, 'marker_colour_at' K to (X, Y) and 'reappears' K to its picture."""
    facts = {"pictures": []}
    with open(path) as text:
        for line in text:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            key, values = words[0], words[1:]
            if key == "picture":
                index, t, x, y, r, state = values
                facts["pictures"].append((int(index), float(t), float(x), float(y), float(r),
                                          state))
            elif key == "marker":
                k, index, t, x, y, r, state = values
                facts.setdefault("marker", {}).setdefault(int(k), []).append(
                    (int(index), float(t), float(x), float(y), float(r), state))
            elif key in ("marker_colour_at", "reappears"):
                facts.setdefault(key, {})[int(values[0])] = tuple(int(v) for v in values[1:])
            elif key == "pictures":
                facts["count"] = int(values[0])
            elif key in ("kind", "clip"):
                facts[key] = values[0]
            elif len(values) == 1:
                facts[key] = float(values[0])
            else:
                facts[key] = tuple(float(v) for v in values)
    return facts


RED = (235.0, 45.0, 40.0)
BLUE = (45.0, 85.0, 235.0)


class MarkerKind:
    """Two balls: a red one falling freely from rest down the left part of the picture, a
    blue one gliding right at constant speed along a line across the rest. With `hidden`,
    a pillar stands across the blue ball's line and, behind it, the ball drops `drop`
    pixels to a lower line, which it follows on."""

    def __init__(self, name, container, hidden=False):
        self.name = name
        self.container = container
        self.codec = "mjpeg" if container == "avi" else "h264"
        self.width, self.height = 640, 480
        self.pictures = 36
        self.radius = 16
        # H.264's constant rate factor: a phone's high-bitrate setting. At 23, as the
        # single-ball kinds are stored, the noise and the blocks move a 16 px ball's
        # rounded centre by more than a pixel on some pictures.
        self.crf = 14
        self.rate = 30
        self.capture_rate = 30
        self.g = 9.81
        self.noise = 3.0
        self.hidden = hidden
        duration = (self.pictures - 1) / self.capture_rate
        # The fall covers 70 % of the picture's height in the clip's duration.
        self.ppm = 0.7 * self.height / (0.5 * self.g * duration * duration)
        self.fall_start = (0.18 * self.width + 0.37, 0.1 * self.height + 0.61)
        self.glide_start = (0.32 * self.width + 0.29, 0.3 * self.height + 0.43)
        # Pixels a picture.
        self.glide_speed = 0.62 * self.width / (self.pictures - 1)
        self.pillar = 0.62 if hidden else None
        self.drop = 0.4 * self.height

    @property
    def ext(self):
        return "avi" if self.container == "avi" else "mp4"

    def pillar_box(self):
        half = 3.75 * self.radius
        centre = self.pillar * self.width
        return centre - half, centre + half

    def centres(self, n):
        """Both balls' true centres on picture n."""
        t = n / self.capture_rate
        fall = (self.fall_start[0], self.fall_start[1] + 0.5 * self.g * self.ppm * t * t)
        x = self.glide_start[0] + self.glide_speed * n
        y = self.glide_start[1]
        if self.pillar is not None and x >= self.pillar * self.width:
            y += self.drop
        return [fall, (x, y)]

    def state(self, cx, cy):
        r = self.radius
        if self.pillar is not None:
            left, right = self.pillar_box()
            if cx - r >= left and cx + r <= right:
                return "hidden"
            if cx + r > left and cx - r < right:
                return "partial"
        within = cx - r >= 0 and cx + r <= self.width and cy - r >= 0 and cy + r <= self.height
        return "visible" if within else "partial"


MARKER_KINDS = {}


def _add_markers(kind):
    MARKER_KINDS[kind.name] = kind


# H.264 in MP4 as a phone stores it.
_add_markers(MarkerKind("two_markers_mp4", "mp4"))
# Motion JPEG in AVI as a camera writes it.
_add_markers(MarkerKind("two_markers_avi", "avi"))
# The gliding ball behind a pillar, coming out on a lower line.
_add_markers(MarkerKind("two_markers_hidden_mp4", "mp4", hidden=True))


class _Ball:
    """What _composite_ball reads of a kind: the picture's size and the ball's colour."""

    def __init__(self, kind, colour):
        self.width, self.height = kind.width, kind.height
        self.colour = colour


def render_markers(kind, out, truth):
    rng = np.random.default_rng(zlib.crc32(kind.name.encode()))
    still = _wall(kind)
    balls = [_Ball(kind, RED), _Ball(kind, BLUE)]
    first = kind.centres(0)
    truth.write(f"kind {kind.name}\n")
    truth.write(f"clip {kind.name}.{kind.ext}\n")
    truth.write(f"size {kind.width} {kind.height}\n")
    truth.write(f"rate {kind.rate}\n")
    truth.write(f"capture_rate {kind.capture_rate}\n")
    truth.write(f"g {kind.g}\n")
    truth.write(f"pixels_per_metre {kind.ppm!r}\n")
    truth.write(f"colour_at {int(math.floor(first[0][0]))} {int(math.floor(first[0][1]))}\n")
    truth.write(f"pictures {kind.pictures}\n")
    truth.write(f"markers {len(balls)}\n")
    for k, (x, y) in enumerate(first, start=1):
        truth.write(f"marker_colour_at {k} {int(math.floor(x))} {int(math.floor(y))}\n")
    truth.write("# picture INDEX TIME X Y RADIUS STATE (the falling ball)\n")
    truth.write("# marker K INDEX TIME X Y RADIUS STATE\n")
    lines = []
    states = [[], []]
    for n in range(kind.pictures):
        t = n / kind.capture_rate
        picture = still.copy()
        centres = kind.centres(n)
        for ball, centre in zip(balls, centres):
            _composite_ball(picture, ball, [centre], kind.radius)
        if kind.pillar is not None:
            _draw_pillar(picture, kind)
        picture += rng.standard_normal(picture.shape, dtype=np.float32) * kind.noise
        out.write(_rgb_to_bytes(picture).tobytes())
        for k, (cx, cy) in enumerate(centres, start=1):
            state = kind.state(cx, cy)
            states[k - 1].append(state)
            if k == 1:
                truth.write(f"picture {n} {t!r} {cx!r} {cy!r} {kind.radius} {state}\n")
            lines.append(f"marker {k} {n} {t!r} {cx!r} {cy!r} {kind.radius} {state}\n")
    truth.writelines(lines)
    for k, seen in enumerate(states, start=1):
        if "hidden" in seen:
            after = seen.index("hidden")
            while seen[after] != "visible":
                after += 1
            truth.write(f"reappears {k} {after}\n")


def marker_encoder_arguments(kind):
    """ffmpeg's output options: a phone's H.264, or a camera's Motion JPEG (full range
    BT.601, as JPEG pictures are)."""
    if kind.container == "avi":
        return (["-vf", "scale=out_color_matrix=bt601:out_range=pc", "-c:v", "mjpeg",
                 "-q:v", "3", "-pix_fmt", "yuvj420p"])
    codec = ["-c:v", "libx264", "-preset", "veryfast", "-crf", str(kind.crf), "-profile:v",
             "high", "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
             "-color_trc", "bt709", "-color_range", "tv"]
    return ["-vf", "scale=out_color_matrix=bt709:out_range=tv"] + codec
