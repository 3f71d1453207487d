# Builds the game's models from Blender primitives and modifiers and writes them as glTF 2.0
# binaries into assets/models/ (one .glb per model). Run from the repository:
#
#   blender -b --factory-startup --python tools/models/make_models.py
#
# Conventions the game's loader reads (src/platform/sdl/model_library.cpp):
# - coordinates are the game's own (x right, y up, z forward; exported without the y-up turn);
# - a model replaces a built-in shape, so it is written in that shape's unit space: built here in
#   metres at the size the level data gives the shape, then divided by that size;
# - a material named "tint..." is multiplied by the object's own material colour (its base colour
#   is the factor, so "tint_dark" at 0.6 is a darker shade of whatever colour the object has);
#   any other material keeps its own colour and is drawn opaque;
# - a mesh object named "leg_l" or "leg_r" swings about its origin while the figure runs (the
#   loader also knows "arm_l" and "arm_r"); every other object is fixed.
# The same script always writes the same bytes.
import math
import os

import bpy
from mathutils import Matrix, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "models")


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def material(name, rgb):
    m = bpy.data.materials.get(name)
    if m is None:
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        bsdf = m.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (rgb[0], rgb[1], rgb[2], 1.0)
        bsdf.inputs["Roughness"].default_value = 0.8
        m.diffuse_color = (rgb[0], rgb[1], rgb[2], 1.0)
    return m


def finish(obj, mat, smooth=False, bevel=0.0, segments=1):
    obj.data.materials.clear()
    obj.data.materials.append(mat)
    if bevel > 0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
    for poly in obj.data.polygons:
        poly.use_smooth = smooth
    if smooth:
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(50)
    return obj


def box(size, at, mat, bevel=0.0, rot=(0, 0, 0)):
    bpy.ops.mesh.primitive_cube_add(size=1, location=at, rotation=rot)
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return finish(obj, mat, bevel=bevel)


# A round solid along `axis` ("y" up by default): radius r1 at `at` - depth/2, r2 at the other end.
# `ends` False leaves both ends open (a piece of a longer solid whose joins never show).
def cylinder(r1, depth, at, mat, r2=None, verts=12, axis="y", smooth=True, bevel=0.0, ends=True):
    rot = {"y": (-math.pi / 2, 0, 0), "x": (0, math.pi / 2, 0), "z": (0, 0, 0)}[axis]
    bpy.ops.mesh.primitive_cone_add(vertices=verts, radius1=r1, radius2=r1 if r2 is None else r2, depth=depth,
                                    location=at, rotation=rot, end_fill_type="NGON" if ends else "NOTHING")
    return finish(bpy.context.active_object, mat, smooth=smooth, bevel=bevel, segments=2)


def sphere(radius, at, mat, scale=(1, 1, 1), segments=12, rings=8):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=radius, location=at)
    obj = bpy.context.active_object
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return finish(obj, mat, smooth=True)


def rock(radius, at, mat, scale=(1, 1, 1)):
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=1, radius=radius, location=at)
    obj = bpy.context.active_object
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return finish(obj, mat)


# A rod from point a to point b (a limb, a handle).
def rod(a, b, r, mat, r2=None, verts=8):
    a, b = Vector(a), Vector(b)
    d = b - a
    obj = cylinder(r, d.length, (a + b) / 2, mat, r2=r2, verts=verts, axis="z")
    obj.rotation_mode = "QUATERNION"
    obj.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(d.normalized())
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
    return obj


def join(name, objs, origin=(0, 0, 0)):
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    if len(objs) > 1:
        bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    bpy.context.scene.cursor.location = origin
    bpy.ops.object.origin_set(type="ORIGIN_CURSOR")
    return obj


# Applies every modifier and transform, then divides by `size` (the shape's size in the level data)
# so the model fills the unit space of the shape it stands for, and writes the .glb.
def export(name, size):
    inv = Matrix.Diagonal((1 / size[0], 1 / size[1], 1 / size[2], 1))
    nodes = []
    for obj in sorted(bpy.context.scene.objects, key=lambda o: o.name):
        bpy.ops.object.select_all(action="DESELECT")
        obj.select_set(True)
        bpy.context.view_layer.objects.active = obj
        for mod in list(obj.modifiers):
            bpy.ops.object.modifier_apply(modifier=mod.name)
        bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
        obj.data.transform(inv)
        obj.location = inv @ obj.location
        obj.data.update()
        nodes.append(obj)
    write_glb(os.path.join(OUT, name + ".glb"), nodes)


# Writes the mesh objects as one glTF 2.0 binary: a node per object (its origin as the
# translation), a primitive per material, flat or smooth normals as Blender shades them. Written
# here rather than by Blender's exporter, whose vertex order changes from run to run: values are
# rounded and triangles sorted, so the same scene always gives the same bytes.
def write_glb(path, objects):
    import json
    import struct
    blob = bytearray()
    doc = {"asset": {"version": "2.0", "generator": "tools/models/make_models.py"}, "scene": 0,
           "scenes": [{"nodes": list(range(len(objects)))}], "nodes": [], "meshes": [], "materials": [],
           "accessors": [], "bufferViews": []}
    materials = {}

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        doc["bufferViews"].append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(doc["bufferViews"]) - 1

    def accessor(values, kind, component, count, extra=None):
        a = {"bufferView": view(values, 34963 if kind == "SCALAR" else 34962), "componentType": component,
             "count": count, "type": kind}
        a.update(extra or {})
        doc["accessors"].append(a)
        return len(doc["accessors"]) - 1

    for obj in objects:
        mesh = obj.data
        mesh.calc_normals_split()
        mesh.calc_loop_triangles()
        by_material = {}
        for tri in mesh.loop_triangles:
            by_material.setdefault(tri.material_index, []).append(tri)
        primitives = []
        for index in sorted(by_material):
            mat = obj.material_slots[index].material
            if mat.name not in materials:
                c = mat.diffuse_color
                materials[mat.name] = len(doc["materials"])
                doc["materials"].append({"name": mat.name, "pbrMetallicRoughness": {
                    "baseColorFactor": [round(c[0], 4), round(c[1], 4), round(c[2], 4), 1.0],
                    "metallicFactor": 0.0, "roughnessFactor": 0.8}})
            corners = []
            for tri in by_material[index]:
                corners.append(tuple(
                    tuple(round(v, 5) + 0.0 for v in mesh.vertices[mesh.loops[loop].vertex_index].co) +
                    tuple(round(v, 4) + 0.0 for v in mesh.loops[loop].normal) for loop in tri.loops))
            # Joined objects come in no fixed order: the triangles are sorted by their corners.
            corners.sort()
            seen, positions, normals, indices = {}, [], [], []
            for tri in corners:
                for key in tri:
                    p, n = key[:3], key[3:]
                    if key not in seen:
                        seen[key] = len(positions)
                        positions.append(p)
                        normals.append(n)
                    indices.append(seen[key])
            lo = [min(p[i] for p in positions) for i in range(3)]
            hi = [max(p[i] for p in positions) for i in range(3)]
            pos = accessor(struct.pack("<%df" % (3 * len(positions)), *[v for p in positions for v in p]), "VEC3",
                           5126, len(positions), {"min": lo, "max": hi})
            nor = accessor(struct.pack("<%df" % (3 * len(normals)), *[v for n in normals for v in n]), "VEC3", 5126,
                           len(normals))
            ind = accessor(struct.pack("<%dH" % len(indices), *indices), "SCALAR", 5123, len(indices))
            primitives.append({"attributes": {"POSITION": pos, "NORMAL": nor}, "indices": ind,
                               "material": materials[mat.name]})
        doc["meshes"].append({"name": obj.name, "primitives": primitives})
        doc["nodes"].append({"name": obj.name, "mesh": len(doc["meshes"]) - 1,
                             "translation": [round(v, 5) + 0.0 for v in obj.location]})
    while len(blob) % 4:
        blob.append(0)
    doc["buffers"] = [{"byteLength": len(blob)}]
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob)))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))


# The runner, in place of the player's body (a cylinder 0.8 x 1.6 x 0.8 whose centre is 1 unit up
# from the player's feet): legs, shorts, shirt (the body's colour), arms reaching to the hands the
# game places at x = +-0.7, z = 0.5, a head with hair. Feet are at y = -0.67, where the track is.
def runner():
    reset()
    shirt = material("tint", (1, 1, 1))
    shorts = material("tint_dark", (0.45, 0.45, 0.5))
    skin = material("skin", (0.96, 0.76, 0.6))
    hair = material("hair", (0.28, 0.17, 0.1))
    shoe = material("shoe", (0.96, 0.96, 0.98))
    sole = material("sole", (0.2, 0.2, 0.25))
    parts = []
    for side, name in ((-1, "leg_l"), (1, "leg_r")):
        x = 0.13 * side
        hip = (x, -0.08, 0)
        pieces = [rod((x, -0.08, 0), (x, -0.6, 0.01), 0.1, shorts, r2=0.075),
                  box((0.16, 0.09, 0.3), (x, -0.625, 0.06), shoe, bevel=0.03),
                  box((0.17, 0.03, 0.31), (x, -0.665, 0.06), sole)]
        parts.append(join(name, pieces, origin=hip))
    body = [cylinder(0.23, 0.22, (0, -0.06, 0), shorts, r2=0.25, verts=14),
            cylinder(0.25, 0.5, (0, 0.2, 0), shirt, r2=0.29, verts=14),
            sphere(0.29, (0, 0.45, 0), shirt, scale=(1, 0.45, 0.85), segments=14, rings=6),
            cylinder(0.08, 0.12, (0, 0.55, 0), skin, verts=8),
            sphere(0.2, (0, 0.76, 0.01), skin, scale=(0.95, 1.05, 1)),
            sphere(0.21, (0, 0.8, -0.02), hair, scale=(1, 0.85, 1.02), segments=12, rings=6),
            sphere(0.025, (-0.07, 0.78, 0.19), sole, segments=6, rings=4),
            sphere(0.025, (0.07, 0.78, 0.19), sole, segments=6, rings=4)]
    # The arms hold the box and the brush, whose hands the game places: fixed, part of the body
    # (one draw fewer for each).
    for side in (-1, 1):
        shoulder = (0.3 * side, 0.38, 0)
        elbow = (0.45 * side, 0.12, 0.2)
        hand = (0.66 * side, 0.02, 0.45)
        body += [sphere(0.085, shoulder, shirt, segments=8, rings=6), rod(shoulder, elbow, 0.075, shirt),
                 rod(elbow, hand, 0.065, skin, r2=0.055)]
    parts.append(join("body", body))
    export("runner", (0.8, 1.6, 0.8))


# A paint bottle in place of the see-through cylinder (1 x 2 x 1): a body with rounded shoulders
# and a neck; the game's own fill and cap show through it.
def bottle():
    reset()
    glass = material("tint", (1, 1, 1))
    body = cylinder(0.5, 1.45, (0, -0.27, 0), glass, verts=14)
    shoulder = cylinder(0.5, 0.3, (0, 0.6, 0), glass, r2=0.3, verts=14, ends=False)
    neck = cylinder(0.3, 0.2, (0, 0.85, 0), glass, verts=14)
    join("bottle", [body, shoulder, neck])
    export("bottle", (1, 2, 1))


# The bottle's cap (the paint-coloured cylinder at its top, 1.05 x 0.25 x 1.05): a ridged cap.
def bottle_cap():
    reset()
    paint = material("tint", (1, 1, 1))
    rim = material("tint_dark", (0.8, 0.8, 0.8))
    cap = cylinder(0.34, 0.2, (0, -0.02, 0), paint, verts=12)
    ring = cylinder(0.36, 0.05, (0, -0.1, 0), rim, verts=12)
    join("cap", [cap, ring])
    export("bottle_cap", (1.05, 0.25, 1.05))


# A gate's panel (the see-through board 3.6 x 3 x 0.1 between its posts) with the beam over it.
def gate_panel():
    reset()
    panel = material("tint", (1, 1, 1))
    beam = material("beam", (0.28, 0.3, 0.4))  # dark, so the white labels read against it too
    pieces = [box((3.6, 2.7, 0.08), (0, -0.15, 0), panel),
              box((4.2, 0.3, 0.3), (0, 1.4, 0), beam, bevel=0.05)]
    join("gate_panel", pieces)
    export("gate_panel", (3.6, 3, 0.1))


# A gate's post (0.2 x 3 x 0.2): a pillar on a foot.
def gate_post():
    reset()
    post = material("tint", (1, 1, 1))
    dark = material("tint_dark", (0.7, 0.7, 0.75))
    pieces = [cylinder(0.1, 2.8, (0, 0.05, 0), post, verts=10),
              box((0.3, 0.15, 0.3), (0, -1.42, 0), dark, bevel=0.03)]
    join("gate_post", pieces)
    export("gate_post", (0.2, 3, 0.2))


# A crate in place of an obstacle block (2 x 1.5 x 0.6): a bevelled box with a frame of slats on
# its faces, a shade darker than the block's colour.
def block():
    reset()
    face = material("tint", (1, 1, 1))
    slat = material("tint_dark", (0.72, 0.72, 0.72))
    w, h, d = 2, 1.5, 0.6
    pieces = [box((w, h, d), (0, 0, 0), face)]
    # The slats as flat strips just in front of each face (two triangles each, no sides to draw).
    t = 0.14
    for z in (d / 2 + 0.01, -d / 2 - 0.01):
        for size, at in (((w, t), (0, h / 2 - t / 2)), ((w, t), (0, -h / 2 + t / 2)), ((t, h - 2 * t), (w / 2 - t / 2, 0)),
                         ((t, h - 2 * t), (-w / 2 + t / 2, 0))):
            bpy.ops.mesh.primitive_plane_add(size=1, location=(at[0], at[1], z))
            strip = bpy.context.active_object
            strip.scale = (size[0], size[1], 1)
            bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
            pieces.append(finish(strip, slat))
    join("block", pieces)
    export("block", (w, h, d))


# A coin (a disc 0.6 across, 0.1 thick along its y): a darker face standing out of its rim.
def coin():
    reset()
    gold = material("tint", (1, 1, 1))
    deep = material("tint_dark", (0.82, 0.78, 0.7))
    rim = cylinder(0.3, 0.1, (0, 0, 0), gold, verts=12, smooth=False)
    # The face: a disc standing just out of each side (its cap alone, no side to draw).
    pieces = [rim]
    for y, turn in ((0.052, 0), (-0.052, math.pi)):
        bpy.ops.mesh.primitive_circle_add(vertices=12, radius=0.22, fill_type="NGON", location=(0, y, 0),
                                          rotation=(-math.pi / 2 + turn, 0, 0))
        pieces.append(finish(bpy.context.active_object, deep))
    join("coin", pieces)
    export("coin", (0.6, 0.1, 0.6))


# The finish arch's post (0.4 x 4 x 0.4): a column with a base and a capital.
def arch_post():
    reset()
    stone = material("tint", (1, 1, 1))
    dark = material("tint_dark", (0.85, 0.85, 0.88))
    pieces = [cylinder(0.18, 3.5, (0, 0, 0), stone, verts=12),
              box((0.5, 0.3, 0.5), (0, -1.85, 0), dark, bevel=0.04),
              box((0.5, 0.25, 0.5), (0, 1.87, 0), dark, bevel=0.04)]
    join("arch_post", pieces)
    export("arch_post", (0.4, 4, 0.4))


# The finish banner (10 x 0.8 x 0.3): a board with a dark trim along its edges and checkered ends.
def banner():
    reset()
    board = material("tint", (1, 1, 1))
    trim = material("trim", (0.2, 0.22, 0.3))
    pieces = [box((9.8, 0.7, 0.3), (0, 0, 0), board, bevel=0.04),
              box((10, 0.08, 0.34), (0, 0.37, 0), trim), box((10, 0.08, 0.34), (0, -0.37, 0), trim)]
    for end in (-1, 1):
        for i in range(2):
            for j in range(3):
                if (i + j) % 2 == 0:
                    x = end * (4.65 - i * 0.2)
                    pieces.append(box((0.2, 0.2, 0.32), (x, -0.2 + j * 0.2, 0), trim))
    join("banner", pieces)
    export("banner", (10, 0.8, 0.3))


# The trophy at the end of the finish (1.2 x 2.4 x 1.2): a plinth, a stem and a cup with handles.
def trophy():
    reset()
    gold = material("tint", (1, 1, 1))
    plinth = material("plinth", (0.22, 0.24, 0.32))
    pieces = [box((1.0, 0.5, 1.0), (0, -0.95, 0), plinth, bevel=0.05),
              cylinder(0.35, 0.12, (0, -0.64, 0), gold, verts=16),
              cylinder(0.1, 0.6, (0, -0.3, 0), gold, verts=10),
              cylinder(0.15, 0.9, (0, 0.45, 0), gold, r2=0.55, verts=16, bevel=0.03)]
    for side in (-1, 1):
        bpy.ops.mesh.primitive_torus_add(major_radius=0.2, minor_radius=0.05, major_segments=12, minor_segments=6,
                                         location=(0.5 * side, 0.5, 0), rotation=(0, 0, 0))
        pieces.append(finish(bpy.context.active_object, gold, smooth=True))
    join("trophy", pieces)
    export("trophy", (1.2, 2.4, 1.2))


# The paint bucket on the side pillars (1.1 x 0.9 x 1.1): a tapered pail with a rolled rim.
def bucket():
    reset()
    pail = material("tint", (1, 1, 1))
    rim = material("tint_dark", (0.75, 0.75, 0.8))
    pieces = [cylinder(0.42, 0.8, (0, -0.03, 0), pail, r2=0.52, verts=16)]
    bpy.ops.mesh.primitive_torus_add(major_radius=0.52, minor_radius=0.04, major_segments=16, minor_segments=6,
                                     location=(0, 0.38, 0), rotation=(-math.pi / 2, 0, 0))
    pieces.append(finish(bpy.context.active_object, rim, smooth=True))
    join("bucket", pieces)
    export("bucket", (1.1, 0.9, 1.1))


# The props beside the track, drawn by the window only (the ground under them is not a model:
# the window clears its rows). Sizes are natural (size 1).
def scenery():
    reset()
    trunk = material("trunk", (0.5, 0.34, 0.22))
    leaves = material("leaves", (0.3, 0.62, 0.35))
    light = material("leaves_light", (0.42, 0.72, 0.38))
    pieces = [cylinder(0.18, 1.2, (0, 0.6, 0), trunk, r2=0.13, verts=6, smooth=False),
              cylinder(1.1, 1.6, (0, 1.8, 0), leaves, r2=0.35, verts=8, smooth=False),
              cylinder(0.8, 1.3, (0, 2.9, 0), light, r2=0.0, verts=8, smooth=False)]
    join("tree", pieces)
    export("tree", (1, 1, 1))

    reset()
    # A bush with a stone at its foot: one model, so one draw for both.
    leaves = material("bush", (0.36, 0.66, 0.36))
    stone = material("stone", (0.66, 0.66, 0.7))
    pieces = [rock(0.6, (0, 0.4, 0), leaves), rock(0.45, (0.55, 0.3, 0.1), leaves),
              rock(0.4, (-0.5, 0.28, -0.05), leaves), rock(0.35, (0.2, 0.1, -0.75), stone, scale=(1.3, 0.7, 1.0))]
    join("bush", pieces)
    export("bush", (1, 1, 1))


if __name__ == "__main__":
    for make in (runner, bottle, bottle_cap, gate_panel, gate_post, block, coin, arch_post, banner, trophy, bucket,
                 scenery):
        make()
