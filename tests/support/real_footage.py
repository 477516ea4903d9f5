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


def _encode(kind, size, output, clip, draw, folder):
    """Pipes the pictures `draw` renders (and the truth it writes beside the clip) into
    ffmpeg with the `output` options; False, with the reason on stderr, when ffmpeg fails."""
    command = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f",
               "rawvideo", "-pix_fmt", "rgb24", "-s", f"{size[0]}x{size[1]}",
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
        return False
    return True


def make(kind_name, folder):
    if kind_name in MOTION_KINDS:
        return make_motion(MOTION_KINDS[kind_name], folder)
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
    if not _encode(kind, (kind.width, kind.height), output, clip, draw, folder):
        return 1
    print(clip)
    return 0


def read_truth(path):
    """The truth file as a dict: the keys above, 'pictures' a list of
    (index, time, x, y, radius, state); with several markers, 'marker' maps K to such a
    list, 'marker_colour_at' K to (X, Y) and 'reappears' K to its picture; with a readout,
    'seen' maps a picture to the instant its centre's row was read; 'impacts' lists the
    instants the motion changes at once."""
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
            elif key == "impact":
                facts.setdefault("impacts", []).append(float(values[0]))
            elif key == "seen":
                facts.setdefault("seen", {})[int(values[0])] = float(values[1])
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


# ---------------------------------------------------------------------------------------
# Motions a class films: bounces, rebounds, a collision, a push and a stop, a turntable, a
# pendulum, an upward throw, and phone clips with dropped pictures, a display rotation or
# a sensor read row by row. Each marker follows a path given as a function of real time,
# drawn for the true time of every picture (of every row, for a sensor read row by row),
# shaded and blurred as the thrown balls are, over photographs.
#
# Their truth files are the thrown balls' (one marker) or the two-marker kinds' (markers,
# marker_colour_at, marker lines), with these keys added where they apply:
#     rotation R               clockwise degrees the display matrix turns the stored picture
#                              upright; size, colour_at and every centre are the upright
#                              picture's, as a player shows it
#     readout_ms R             the sensor reads the stored rows top to bottom over R ms
#     impact TIME              an instant the motion changes at once (a bounce, a rebound,
#                              a collision, a push, a stop), in seconds from the first picture
#     seen INDEX TIME          the instant the row through the marker's centre on picture
#                              INDEX was read (readout kinds only); the "picture" line's X Y
#                              is the centre at that instant, where the picture shows it
# A "picture" line's TIME is the picture's own presentation time (uneven in a clip with
# dropped pictures), from the first picture's.
# ---------------------------------------------------------------------------------------

BLUE_PUCK = (40.0, 90.0, 235.0)
RED_PUCK = (235.0, 45.0, 40.0)
BRICK = (178.0, 72.0, 52.0)
MORTAR = (196.0, 190.0, 178.0)


def _puck_patch(colour, cx, cy, radius, left, top, w, h, samples=4):
    """A flat-topped disc seen from above, lit as _sphere_patch lights the ball: its top
    face evenly lit with a broad sheen towards the light, its bevelled rim (the outer 15 %
    of the radius) turning away from the camera, so that the rim is bright on the lit side
    and dark on the other. cx, cy may be arrays of one centre a patch row (h, 1, 1, 1): a
    sensor read row by row sees each row's own instant."""
    offsets = (np.arange(samples) + 0.5) / samples
    xs = left + np.arange(w)[None, :, None, None] + offsets[None, None, None, :]
    ys = top + np.arange(h)[:, None, None, None] + offsets[None, None, :, None]
    dx = (xs - cx) / radius
    dy = (ys - cy) / radius
    d = np.sqrt(dx * dx + dy * dy)
    inside = d <= 1.0
    # The rim's normal tilts outwards from 0 to 70 degrees across the bevel.
    tilt = np.clip((d - 0.85) / 0.15, 0.0, 1.0) * math.radians(70.0)
    with np.errstate(invalid="ignore", divide="ignore"):
        ux = np.where(d > 0, dx / d, 0.0)
        uy = np.where(d > 0, dy / d, 0.0)
    nx, ny, nz = ux * np.sin(tilt), uy * np.sin(tilt), np.cos(tilt)
    lambert = np.clip(nx * _LIGHT[0] + ny * _LIGHT[1] + nz * _LIGHT[2], 0.0, 1.0)
    sheen = np.exp(-((dx + 0.35) ** 2 + (dy + 0.3) ** 2) / 0.18)
    shade = 0.3 + 0.85 * lambert
    rgb = np.stack([c * shade + 45.0 * sheen for c in colour], axis=-1)
    rgb = np.where(inside[..., None], rgb, 0.0)
    coverage = inside.mean(axis=(2, 3))
    return rgb.mean(axis=(2, 3)), coverage


def _flat_patch(colour, cx, cy, radius, left, top, w, h, samples=4):
    """A flat disc of one colour, as a drawing shows it: only its edge blended, by its
    coverage of samples x samples points a pixel."""
    offsets = (np.arange(samples) + 0.5) / samples
    xs = left + np.arange(w)[None, :, None, None] + offsets[None, None, None, :]
    ys = top + np.arange(h)[:, None, None, None] + offsets[None, None, :, None]
    inside = (xs - cx) ** 2 + (ys - cy) ** 2 <= radius * radius
    coverage = inside.mean(axis=(2, 3))
    return coverage[..., None] * np.array(colour)[None, None, :], coverage


_PATCHES = {"ball": _sphere_patch, "puck": _puck_patch, "flat": _flat_patch}


class Marker:
    """One marker: its colour, radius, look ('ball' or 'puck') and its centre in upright
    pixels (edges at whole numbers) at real time s."""

    def __init__(self, colour, radius, look, path):
        self.colour = colour
        self.radius = radius
        self.look = look
        self.path = path


class MotionKind:
    def __init__(self, name, size, rate, times, markers, **extra):
        self.name = name
        self.width, self.height = size
        self.rate = rate
        self.capture_rate = rate
        # Each picture's presentation time in 1/60000 s, from the first one's.
        self.ticks = times
        self.pictures = len(times)
        self.markers = markers
        self.radius = markers[0].radius
        self.background = extra.get("background", "building.jpg")
        self.scenery = extra.get("scenery", ())
        self.shutter = extra.get("shutter", 0.0)
        self.noise = extra.get("noise", 3.0)
        self.crf = extra.get("crf", 23)
        self.rotation = extra.get("rotation", 0)
        self.readout_ms = extra.get("readout_ms", 0.0)
        self.ppm = extra["ppm"]
        self.g = 9.81
        self.uneven = extra.get("uneven", False)
        self.codec = extra.get("codec", "h264")
        self.ext = "mkv" if self.codec == "ffv1" else "mp4"

    def time(self, n):
        return self.ticks[n] / TICKS

    @property
    def stored(self):
        if self.rotation in (90, 270):
            return self.height, self.width
        return self.width, self.height


TICKS = 60000


def _even(pictures, rate):
    return [n * (TICKS // rate) for n in range(pictures)]


# A phone under load: after some pictures it drops one to three, and each time it writes
# lies up to 2 ms off. The same formula goes to ffmpeg's setpts.
_DROPS = ((5, 1), (9, 2), (14, 1), (18, 3), (23, 1))


def _dropped_expression(rate):
    slots = "+".join(f"{k}*gte(N\\,{after})" for after, k in _DROPS)
    # Commas inside a filter's arguments are escaped for the filter graph.
    return f"(N+{slots})*{TICKS // rate}+floor(120*sin(N))"


def _dropped(pictures, rate):
    ticks = []
    for n in range(pictures):
        slots = n + sum(k for after, k in _DROPS if n >= after)
        ticks.append(slots * (TICKS // rate) + math.floor(120 * math.sin(n)))
    return ticks


def _fall_path(x0, y0, vx, vy, ppm, g=9.81):
    """A free flight from (x0, y0) at (vx, vy) m/s, y up, in pixels with y down."""

    def path(s):
        return x0 + vx * ppm * s, y0 - vy * ppm * s + 0.5 * g * ppm * s * s

    return path


def _bounce_path(x0, y0, floor, drift, restitution, ppm, g=9.81):
    """A ball dropped from rest at (x0, y0) whose centre comes to `floor` on each impact,
    where its vertical speed is reversed and multiplied by the restitution; it drifts
    sideways at `drift` m/s."""
    drop = (floor - y0) / ppm
    t1 = math.sqrt(2.0 * drop / g)
    impacts = [t1]
    speeds = [restitution * g * t1]
    for _ in range(12):
        impacts.append(impacts[-1] + 2.0 * speeds[-1] / g)
        speeds.append(restitution * speeds[-1])

    def path(s):
        x = x0 + drift * ppm * s
        if s < t1:
            return x, y0 + 0.5 * g * ppm * s * s
        for k in range(len(impacts) - 1):
            if s < impacts[k + 1]:
                u = s - impacts[k]
                return x, floor - (speeds[k] * u - 0.5 * g * u * u) * ppm
        return x, floor

    path.impacts = impacts
    return path


def _rebound_path(x0, y0, vx, vy, edge, restitution, ppm):
    """A puck sliding at (vx, vy) m/s (y down) whose centre meets the table's edge at x =
    `edge`: the speed across the edge is reversed and multiplied by the restitution."""
    hit = (edge - x0) / (vx * ppm)

    def path(s):
        y = y0 + vy * ppm * s
        if s < hit:
            return x0 + vx * ppm * s, y
        return edge - restitution * vx * ppm * (s - hit), y

    path.impacts = [hit]
    return path


def _collision_paths(xa, y, xb, speed, radius, restitution, ppm):
    """Puck A sliding right at `speed` m/s into puck B at rest, of the same mass, head on:
    after the impact A keeps (1 - e) / 2 of the speed and B takes (1 + e) / 2."""
    hit = (xb - 2.0 * radius - xa) / (speed * ppm)

    def a(s):
        if s < hit:
            return xa + speed * ppm * s, y
        return xb - 2.0 * radius + 0.5 * (1 - restitution) * speed * ppm * (s - hit), y

    def b(s):
        if s < hit:
            return xb, y
        return xb + 0.5 * (1 + restitution) * speed * ppm * (s - hit), y

    a.impacts = b.impacts = [hit]
    return a, b


def _push_stop_path(x0, y0, start, speed, slowing, direction, ppm):
    """At rest until `start`, pushed at once to `speed` m/s along `direction`, slowed by
    friction at `slowing` m/s^2 to a stop, then at rest again."""
    ux, uy = direction
    norm = math.hypot(ux, uy)
    ux, uy = ux / norm, uy / norm
    stop = start + speed / slowing

    def path(s):
        u = min(max(s - start, 0.0), stop - start)
        d = (speed * u - 0.5 * slowing * u * u) * ppm
        return x0 + ux * d, y0 + uy * d

    path.impacts = [start, stop]
    return path


def _turntable_path(cx, cy, radius, rpm, phase):
    omega = rpm * 2.0 * math.pi / 60.0

    def path(s):
        a = phase + omega * s
        return cx + radius * math.cos(a), cy + radius * math.sin(a)

    return path


def _pendulum_path(pivot, length_m, amplitude, ppm, duration, g=9.81):
    """A ball on a string of `length_m` released from rest at `amplitude` radians,
    integrated (RK4, 0.1 ms steps) without the small-angle approximation."""
    step = 1e-4
    count = int(duration / step) + 3
    angles = np.empty(count)
    theta, omega = amplitude, 0.0

    def accel(a):
        return -g / length_m * math.sin(a)

    for k in range(count):
        angles[k] = theta
        k1t, k1w = omega, accel(theta)
        k2t, k2w = omega + 0.5 * step * k1w, accel(theta + 0.5 * step * k1t)
        k3t, k3w = omega + 0.5 * step * k2w, accel(theta + 0.5 * step * k2t)
        k4t, k4w = omega + step * k3w, accel(theta + step * k3t)
        theta += step / 6.0 * (k1t + 2 * k2t + 2 * k3t + k4t)
        omega += step / 6.0 * (k1w + 2 * k2w + 2 * k3w + k4w)
    length = length_m * ppm

    def path(s):
        a = float(np.interp(s / step, np.arange(count), angles))
        return pivot[0] + length * math.sin(a), pivot[1] + length * math.cos(a)

    path.pivot = pivot
    return path


MOTION_KINDS = {}


def _add_motion(kind):
    MOTION_KINDS[kind.name] = kind


def _bounce(name, restitution, pictures):
    # Dropped from 1.2 m at 450 px a metre: 36 px a picture at 60/s when it meets the floor.
    ppm = 450.0
    radius = 16
    floor = 0.72 * 1080 + 0.61
    top = floor - 1.2 * ppm
    path = _bounce_path(0.42 * 1920 + 0.37, top, floor, 0.12, restitution, ppm)
    _add_motion(MotionKind(name, (1920, 1080), 60, _even(pictures, 60),
                           [Marker(ORANGE, radius, "ball", path)], ppm=ppm, shutter=0.25,
                           background="home.jpg", scenery=(("floor", floor + radius),)))


# Each clip ends before the third impact: two bounces.
_bounce("bounce_e09_mp4", 0.9, 120)
_bounce("bounce_e07_mp4", 0.7, 100)
_bounce("bounce_e05_mp4", 0.5, 72)

# A puck at 1.5 m/s (25 px a picture at 60/s) meeting the table's right edge at 0.72 s.
_REBOUND_PPM = 1000.0
_add_motion(MotionKind(
    "rebound_mp4", (1920, 1080), 60, _even(72, 60),
    [Marker(ORANGE, 20, "puck",
            _rebound_path(0.3 * 1920 + 0.29, 0.22 * 1080 + 0.53, 1.414, 0.5,
                          0.3 * 1920 + 0.29 + 1.414 * 1000.0 * 0.72, 0.8, _REBOUND_PPM))],
    ppm=_REBOUND_PPM, shutter=0.25, background="stuff.jpg",
    scenery=(("edge", 0.3 * 1920 + 0.29 + 1.414 * 1000.0 * 0.72 + 20),)))

# An air table: a red puck at 1.2 m/s (20 px a picture at 30/s) into a blue one at rest,
# which it meets at 0.55 s.
_COLLISION_PPM = 500.0
_COLLISION = _collision_paths(0.14 * 1280 + 0.37, 0.3 * 720 + 0.41,
                              0.14 * 1280 + 0.37 + 1.2 * 500.0 * 0.55 + 36.0, 1.2, 18.0, 1.0,
                              _COLLISION_PPM)
_add_motion(MotionKind(
    "collision_mp4", (1280, 720), 30, _even(36, 30),
    [Marker(RED_PUCK, 18, "puck", _COLLISION[0]), Marker(BLUE_PUCK, 18, "puck", _COLLISION[1])],
    ppm=_COLLISION_PPM, shutter=0.3, background="stuff.jpg"))

# At rest for 0.3 s, pushed to 1.5 m/s (15 px a picture at 60/s), stopped by friction in
# 0.75 s, at rest for the last 0.45 s.
_add_motion(MotionKind(
    "push_stop_mp4", (1280, 720), 60, _even(90, 60),
    [Marker(ORANGE, 16, "puck",
            _push_stop_path(0.2 * 1280 + 0.37, 0.3 * 720 + 0.61, 0.3, 1.5, 2.0, (1.0, 0.35),
                            600.0))],
    ppm=600.0, shutter=0.25, background="stuff.jpg"))

# A sticker 215 px from the axis of a record at 33 1/3 rpm: 25 px a picture at 30/s; a
# red-brick wall stands 80 px beyond the circle's right edge.
_TURNTABLE = (0.38 * 1280 + 0.37, 0.5 * 720 + 0.61, 215.0)
_add_motion(MotionKind(
    "turntable_mp4", (1280, 720), 30, _even(60, 30),
    [Marker(ORANGE, 12, "puck",
            _turntable_path(_TURNTABLE[0], _TURNTABLE[1], _TURNTABLE[2], 100.0 / 3.0, 0.3))],
    ppm=600.0, shutter=0.5, background="leuvenA.jpg",
    scenery=(("record", _TURNTABLE[0], _TURNTABLE[1], _TURNTABLE[2] + 45.0),
             ("bricks", _TURNTABLE[0] + _TURNTABLE[2] + 12.0 + 80.0))))

# A ball on a 0.6 m string released at 30 degrees: 1.55 s a swing, 25 px a picture at the
# bottom at 30/s.
_PENDULUM_PPM = 600.0
_PENDULUM = _pendulum_path((0.5 * 1280 + 0.37, 0.1 * 720 + 0.61), 0.6, math.radians(30.0),
                           _PENDULUM_PPM, 2.0)
_add_motion(MotionKind(
    "pendulum_mp4", (1280, 720), 30, _even(48, 30),
    [Marker(ORANGE, 16, "ball", _PENDULUM)], ppm=_PENDULUM_PPM, shutter=0.3,
    background="home.jpg", scenery=(("string", _PENDULUM.pivot),)))

# Thrown up at 3.5 m/s with 0.3 m/s sideways, 250 px a metre at 60/s: it rises for
# 0.36 s and falls below its start.
_add_motion(MotionKind(
    "upward_throw_mp4", (1280, 720), 60, _even(60, 60),
    [Marker(ORANGE, 16, "ball",
            _fall_path(0.4 * 1280 + 0.37, 0.45 * 720 + 0.61, 0.3, 3.5, 250.0))],
    ppm=250.0, shutter=0.3, background="home.jpg"))

# A phone at 60/s dropping pictures: 28 pictures over 36 intervals, a flat disc falling
# from rest.
_add_motion(MotionKind(
    "dropped_vfr_mp4", (1920, 1080), 60, _dropped(28, 60),
    [Marker(ORANGE, 12, "puck", _fall_path(0.45 * 1920 + 0.37, 0.12 * 1080 + 0.61, 0.0, 0.0,
                                           450.0))],
    ppm=450.0, shutter=0.2, background="aero1.jpg", uneven=True))

# Upright 720x1280 stored on its side with a 90 degree display rotation, 30/s: a flat disc
# thrown at 0.5 m/s, 45 degrees up.
_add_motion(MotionKind(
    "portrait_mp4", (720, 1280), 30, _even(24, 30),
    [Marker(ORANGE, 14, "puck",
            _fall_path(0.3 * 720 + 0.37, 0.15 * 1280 + 0.61, 0.354, 0.354, 333.0))],
    ppm=333.0, shutter=0.2, background="leuvenA.jpg", rotation=90))

# 1080p60, a sensor that reads its rows top to bottom over 30 ms: a flat disc dropped from
# rest, each of its rows drawn where the disc was when that row was read.
_add_motion(MotionKind(
    "rolling_shutter_fall_mp4", (1920, 1080), 60, _even(42, 60),
    [Marker(ORANGE, 14, "puck", _fall_path(0.4 * 1920 + 0.37, 0.1 * 1080 + 0.61, 0.0, 0.0,
                                           (1080 - 0.1 * 1080 - 60) / (0.5 * 9.81 * 0.72 ** 2)))],
    ppm=(1080 - 0.1 * 1080 - 60) / (0.5 * 9.81 * 0.72 ** 2), shutter=0.1,
    background="leuvenA.jpg", readout_ms=30.0))


# Drawn free falls, as a teacher's drawing program makes them: a flat disc of (230,80,40)
# on a plain light background, its edge blended, no noise, 640x480 at 50/s and 200 px a
# metre, dropped from rest; in lossless FFV1 (Matroska) and in H.264 at CRF 16.
def _drawn_fall(name, codec):
    _add_motion(MotionKind(
        name, (640, 480), 50, _even(30, 50),
        [Marker((230.0, 80.0, 40.0), 10, "flat",
                _fall_path(0.4 * 640 + 0.37, 0.12 * 480 + 0.61, 0.0, 0.0, 200.0))],
        ppm=200.0, background="plain", noise=0.0, crf=16, codec=codec))


_drawn_fall("drawn_fall_ffv1_mkv", "ffv1")
_drawn_fall("drawn_fall_crf16_mp4", "h264")


def _scenery(kind, picture):
    """What stands in the picture besides the markers, drawn once: a floor, a table's
    edge, a record on its turntable, a red-brick wall."""
    height, width = picture.shape[:2]
    yy, xx = np.mgrid[0:height, 0:width]
    for item in kind.scenery:
        what = item[0]
        if what == "floor":
            # A grey concrete floor from the line the ball's bottom meets.
            line = item[1]
            cover = np.clip(yy + 1.0 - line, 0.0, 1.0)[..., None]
            shade = (0.85 + 0.15 * (yy - line) / height)[..., None]
            floor = np.array((128.0, 126.0, 120.0)) * shade
            picture[:] = picture * (1 - cover) + floor * cover
        elif what == "edge":
            # The table's cushion, a dark rail, from the line the puck's edge meets.
            line = item[1]
            cover = np.clip(xx + 1.0 - line, 0.0, 1.0)[..., None]
            shade = (0.9 - 0.4 * np.clip((xx - line) / 60.0, 0, 1))[..., None]
            rail = np.array((62.0, 58.0, 52.0)) * shade
            picture[:] = picture * (1 - cover) + rail * cover
        elif what == "record":
            cx, cy, r = item[1:]
            d = np.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
            cover = np.clip(r + 0.5 - d, 0.0, 1.0)[..., None]
            grooves = 28.0 + 6.0 * np.sin(d * 0.9) + 10.0 * np.exp(-((xx - cx + 0.3 * r) ** 2 + (yy - cy + 0.3 * r) ** 2) / (0.08 * r * r))
            label = d < 0.3 * r
            vinyl = np.stack([grooves, grooves, grooves * 1.05], axis=-1)
            vinyl = np.where(label[..., None], np.array((220.0, 215.0, 190.0)), vinyl)
            picture[:] = picture * (1 - cover) + vinyl * cover
        elif what == "bricks":
            # Courses 24 px high of bricks 60 px long, each a little other in its red, in
            # light mortar, from `left` to the picture's right.
            left = item[1]
            course = (yy // 24).astype(int)
            shift = np.where(course % 2 == 0, 0, 30)
            brick = ((xx + shift) // 60).astype(int)
            seed = (course * 7919 + brick * 104729) % 997
            tone = 0.85 + 0.3 * (seed / 997.0)
            mortar = ((yy % 24) < 3) | (((xx + shift) % 60) < 3)
            wall = np.stack([BRICK[k] * tone for k in range(3)], axis=-1)
            wall = np.where(mortar[..., None], np.array(MORTAR), wall)
            inside = (xx >= left)[..., None]
            picture[:] = np.where(inside, wall, picture)
        elif what == "string":
            pass
    return picture


def _draw_string(picture, pivot, centre):
    """A thin dark string from the pivot to the ball's centre (the ball is drawn over it)."""
    x0, y0 = pivot
    x1, y1 = centre
    steps = int(math.hypot(x1 - x0, y1 - y0) * 2) + 1
    for k in range(steps + 1):
        u = k / steps
        x, y = x0 + (x1 - x0) * u, y0 + (y1 - y0) * u
        i, j = int(x), int(y)
        if 0 <= j < picture.shape[0] and 0 <= i < picture.shape[1] - 1:
            picture[j, i:i + 2] = picture[j, i:i + 2] * 0.35 + 20.0


def _draw_marker(picture, kind, marker, times):
    """The marker averaged over the exposure's instants (one for a sharp picture)."""
    centres = [marker.path(s) for s in times]
    radius = marker.radius
    height, width = picture.shape[:2]
    xs = [c[0] for c in centres]
    ys = [c[1] for c in centres]
    left = max(0, int(math.floor(min(xs) - radius)) - 1)
    top = max(0, int(math.floor(min(ys) - radius)) - 1)
    right = min(width, int(math.ceil(max(xs) + radius)) + 2)
    bottom = min(height, int(math.ceil(max(ys) + radius)) + 2)
    if right <= left or bottom <= top:
        return
    w, h = right - left, bottom - top
    colour = np.zeros((h, w, 3))
    cover = np.zeros((h, w))
    patch = _PATCHES[marker.look]
    for cx, cy in centres:
        rgb, c = patch(marker.colour, cx, cy, radius, left, top, w, h)
        colour += rgb
        cover += c
    colour /= len(centres)
    cover /= len(centres)
    region = picture[top:bottom, left:right]
    region[:] = region * (1.0 - cover[..., None]) + colour


def _draw_marker_by_rows(picture, kind, marker, t, offsets):
    """The marker as a sensor read row by row shows it: row r read at t + r / H x readout,
    each row's exposure centred there (`offsets` from that instant)."""
    readout = kind.readout_ms / 1000.0
    height, width = picture.shape[:2]
    radius = marker.radius
    span = [marker.path(t + o) for o in offsets] + [marker.path(t + readout + o) for o in offsets]
    xs = [c[0] for c in span]
    ys = [c[1] for c in span]
    left = max(0, int(math.floor(min(xs) - radius)) - 1)
    top = max(0, int(math.floor(min(ys) - radius)) - 1)
    right = min(width, int(math.ceil(max(xs) + radius)) + 2)
    bottom = min(height, int(math.ceil(max(ys) + radius)) + 2)
    if right <= left or bottom <= top:
        return
    w, h = right - left, bottom - top
    rows = np.arange(top, bottom)
    colour = np.zeros((h, w, 3))
    cover = np.zeros((h, w))
    for o in offsets:
        read = t + rows / height * readout + o
        centres = [marker.path(s) for s in read]
        cx = np.array([c[0] for c in centres])[:, None, None, None]
        cy = np.array([c[1] for c in centres])[:, None, None, None]
        rgb, c = _PATCHES[marker.look](marker.colour, cx, cy, radius, left, top, w, h)
        colour += rgb
        cover += c
    colour /= len(offsets)
    cover /= len(offsets)
    region = picture[top:bottom, left:right]
    region[:] = region * (1.0 - cover[..., None]) + colour


def _seen(kind, marker, t):
    """The instant the row through the marker's centre was read, and the centre then:
    s = t + row(centre(s)) / H x readout, rows' centres at whole numbers. The marker moves
    far less than the picture's height in one readout, so the iteration contracts."""
    readout = kind.readout_ms / 1000.0
    s = t
    for _ in range(60):
        x, y = marker.path(s)
        s = t + (y - 0.5) / kind.height * readout
    return s, marker.path(s)


def _motion_state(kind, cx, cy, r):
    if cx + r <= 0 or cx - r >= kind.width or cy + r <= 0 or cy - r >= kind.height:
        return "outside"
    within = cx - r >= 0 and cx + r <= kind.width and cy - r >= 0 and cy + r <= kind.height
    return "visible" if within else "partial"


def _plain(kind):
    """A drawing's plain light background."""
    return np.full((kind.height, kind.width, 3), (235.0, 235.0, 225.0))


def render_motion(kind, out, truth):
    rng = np.random.default_rng(zlib.crc32(kind.name.encode()))
    if kind.background == "plain":
        still = _plain(kind).astype(np.float32)
    else:
        still = _scenery(kind, _photo(kind, kind.background).astype(np.float64)).astype(np.float32)
    firsts = []
    for marker in kind.markers:
        if kind.readout_ms:
            firsts.append(_seen(kind, marker, 0.0)[1])
        else:
            firsts.append(marker.path(0.0))
    truth.write(f"kind {kind.name}\n")
    truth.write(f"clip {kind.name}.{kind.ext}\n")
    truth.write(f"size {kind.width} {kind.height}\n")
    truth.write(f"rate {kind.rate}\n")
    truth.write(f"capture_rate {kind.capture_rate}\n")
    truth.write(f"g {kind.g}\n")
    truth.write(f"pixels_per_metre {kind.ppm!r}\n")
    truth.write(f"colour_at {int(math.floor(firsts[0][0]))} {int(math.floor(firsts[0][1]))}\n")
    if kind.rotation:
        truth.write(f"rotation {kind.rotation}\n")
    if kind.readout_ms:
        truth.write(f"readout_ms {kind.readout_ms!r}\n")
    end = kind.time(kind.pictures - 1)
    impacts = sorted({s for m in kind.markers for s in getattr(m.path, "impacts", ()) if s <= end})
    for s in impacts:
        truth.write(f"impact {s!r}\n")
    truth.write(f"pictures {kind.pictures}\n")
    several = len(kind.markers) > 1
    if several:
        truth.write(f"markers {len(kind.markers)}\n")
        for k, (x, y) in enumerate(firsts, start=1):
            truth.write(f"marker_colour_at {k} {int(math.floor(x))} {int(math.floor(y))}\n")
    truth.write("# picture INDEX TIME X Y RADIUS STATE\n")
    lines = []
    # Sensor noise: windows at random places in one long draw, which is as good as a draw
    # a picture at a fraction of its cost.
    size = kind.height * kind.width * 3
    pool = None
    if kind.noise:
        pool = rng.standard_normal(size + (1 << 20), dtype=np.float32) * np.float32(kind.noise)
    interval = 1.0 / kind.rate
    steps = 12
    exposure = kind.shutter * interval
    offsets = [exposure * ((k + 0.5) / steps - 0.5) for k in range(steps)] if exposure else [0.0]
    for n in range(kind.pictures):
        t = kind.time(n)
        picture = still.copy()
        for marker in kind.scenery:
            if marker[0] == "string":
                _draw_string(picture, marker[1], kind.markers[0].path(t))
        for marker in kind.markers:
            if kind.readout_ms:
                _draw_marker_by_rows(picture, kind, marker, t, offsets)
            else:
                _draw_marker(picture, kind, marker, [t + o for o in offsets])
        if kind.noise:
            start = int(rng.integers(0, pool.size - size))
            picture += pool[start:start + size].reshape(picture.shape)
        stored = np.rot90(_rgb_to_bytes(picture), k=kind.rotation // 90)
        out.write(np.ascontiguousarray(stored).tobytes())
        for k, marker in enumerate(kind.markers, start=1):
            if kind.readout_ms:
                seen, (cx, cy) = _seen(kind, marker, t)
            else:
                seen, (cx, cy) = t, marker.path(t)
            state = _motion_state(kind, cx, cy, marker.radius)
            line = f"{n} {t!r} {cx!r} {cy!r} {marker.radius} {state}\n"
            if k == 1:
                truth.write("picture " + line)
                if kind.readout_ms:
                    truth.write(f"seen {n} {seen!r}\n")
            if several:
                lines.append(f"marker {k} " + line)
    truth.writelines(lines)


def motion_encoder_arguments(kind):
    """ffmpeg's output options: the pictures' own times (uneven ones through setpts), a
    phone's H.264 at the kind's CRF, BT.709 tagged and converted."""
    if kind.uneven:
        times = f"settb=1/{TICKS},setpts={_dropped_expression(kind.rate)},"
    else:
        times = f"settb=1/{TICKS},setpts=N*{TICKS // kind.rate},"
    if kind.codec == "ffv1":
        codec = ["-c:v", "ffv1", "-level", "3"]
    else:
        codec = ["-c:v", "libx264", "-preset", "veryfast", "-crf", str(kind.crf), "-profile:v",
                 "high"]
    codec += ["-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
              "-color_trc", "bt709", "-color_range", "tv"]
    return (["-vf", times + "scale=out_color_matrix=bt709:out_range=tv", "-fps_mode",
             "passthrough", "-enc_time_base", f"1/{TICKS}"] + codec)


def make_motion(kind, folder):
    clip = os.path.join(folder, f"{kind.name}.{kind.ext}")
    encoded = os.path.join(folder, f"{kind.name}.stored.{kind.ext}") if kind.rotation else clip
    if not _encode(kind, kind.stored, motion_encoder_arguments(kind), encoded, render_motion,
                   folder):
        return 1
    if kind.rotation:
        # A copy of the stream gets the display matrix: the only step where FFmpeg 5.1
        # writes the "rotate" tag (counter-clockwise degrees) into the track header.
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                        "-i", encoded, "-c", "copy", "-metadata:s:v:0",
                        f"rotate={(360 - kind.rotation) % 360}", clip], check=True, timeout=120)
        os.remove(encoded)
    print(clip)
    return 0
