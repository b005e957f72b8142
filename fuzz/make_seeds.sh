#!/usr/bin/env bash
# Writes the seed corpora fuzz/corpus/<input>/: small files that reach every branch of the readers.
# The seeds are committed, and the fuzzers and the replay tests read those; run this again only to
# change them. The OBJ seeds (corpus/obj/) are shared by the five OBJ reader targets and pipeline.
set -euo pipefail
corpus="$(cd "$(dirname "$0")" && pwd)/corpus"
for input in obj face_token tga; do
  rm -rf "${corpus:?}/$input"
  mkdir -p "$corpus/$input"
done

# obj NAME TEXT: TEXT with printf's escapes (\n, \r, \t, \\, \0) as an OBJ seed.
obj() { printf '%b' "$2" >"$corpus/obj/$1.obj"; }

TRIANGLE='v 0 0 0\nv 1 0 0\nv 0 1 0\n'
QUAD='v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n'
obj empty ''
obj points "$TRIANGLE"
obj points_no_final_line_feed 'v 0 0 0\nv 1 0 0\nv 0 1 0'
obj form_position "${QUAD}f 1 2 3 4\n"
obj form_texcoord "${QUAD}vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\nf 1/1/ 3/3/ 4/4/\n"
obj form_normal "${QUAD}vn 0 0 1\nf 1//1 2//1 3//1 4//1\n"
obj form_full "${QUAD}vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1 extra\n"
obj more_slashes "${TRIANGLE}vt 0 0\nvn 0 0 1\nf 1/1/1/1 2//1/1 3///1\nf 1/1/1// 2/1/1 3/1/1\n"
obj mixed_forms "${QUAD}vt 0 0\nvn 0 0 1\nf 1 2/1 3//1 4/1/1\nf 1/1/ 2/ 3\n"
obj pentagon 'v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf 1 2 3 4 5\nf 5 4 3 2 1\n'
obj relative "${TRIANGLE}f -3 -2 -1\nv 0 0 1\nvt 0 0\nvt 1 1\nvn 1 0 0\nf -4/-2/-1 -1/-1/-1 -2/-2/-1\n"
obj face_before_vertices "f 1 2 3\n${TRIANGLE}"
obj comments_and_blank_lines "# a comment\n\n   \n\t\nmtllib scene.mtl\no thing\ng side top\ns 1\nusemtl red\n${TRIANGLE}# f 1 2 3\nf 1 2 3 # after\n"
obj byte_order_mark "\xEF\xBB\xBF${TRIANGLE}vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"
obj indented_keywords "  v 0 0 0\n\tv 1 0 0\n \tv 0 1 0\n\t f\t1\t2\t3\n  vn 0 0 1\n vt 0 0\n"
obj crlf 'v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvt 0 0\r\nvn 0 0 1\r\nf 1/1/1 2/1/1 3/1/1\r\n\r\n'
obj lone_carriage_returns 'v 0 0 0\rv 9 9 9\nv 1 0 0\nv 0 1 0\r\nf 1 2 3\r'
obj continuation_lines 'v 0 0 \\\n0\nv 1 0 0\nv 0 \\\r\n1 0\nf 1 2 \\\n3\nf 1 \\\n\\\n2 3\\'
obj numbers 'v 1e+38 -1e+38 3.4e38\nv 0x1p-3 .5 -0\nv 1e-45 1e-38 +7.\nv 3.4e39 -3.4e39 1e400\nvn nan -nan inf\nvn -infinity 1.5e 2e+\nvt 0.1 0.2 0.3\nvt 12345678901234567890 -0.000000000000000000000000001\n'
obj missing_components 'v 1\nv 1 2\nv\nv x y z\nvn 1\nvt\nf 1 2 3\n'
obj big_indices "${TRIANGLE}f 1 2 99999999999\nf 2147483647 1 2\nf -2147483648 1 2\nf -2147483649 1 2\nf 00000000001 2 3\nf 1 +2 3\n"
obj faces_left_out "${TRIANGLE}vt 0 0\nvn 0 0 1\nf 1 x 3\nf 0 1 2\nf 4 1 2\nf -4 1 2\nf 1 2\nf\nf \nf 1/1/1 2/1/1\nf 1/a/1 2/1/1 3/1/1\nf 1//x 2//1 3//1\n"
obj nul_inside_a_line 'v 1 2 3\0 4 5\nv 4 5 6\nv 7 8 9\nf 1 2 3\0 4\n\0v 1 1 1\n'
obj keywords_that_are_not 'vx 1 2 3\nvn1 2 3\nv\t1 2 3\nfo 1 2 3\nV 1 2 3\nF 1 2 3\nvp 1 2\nl 1 2\np 1\n'
obj weld_near_vertices 'v 0 0 0\nv 0.00005 0 0\nv 1 0 0\nv 0 1 0\nv 0.99995 0.00009 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 3/2/1 4/3/1\nf 2/1/1 5/2/1 4/3/1\n'
obj weld_seam 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt 0.5 0.5\nvn 0 0 1\nvn 0 0 -1\nf 1/1/1 2/2/1 3/3/1\nf 2/2/1 4/4/1 3/3/1\nf 1/5/2 3/3/2 2/2/2\n'
obj degenerate_triangles 'v 0 0 0\nv 1 0 0\nv 2 0 0\nv nan 0 0\nv inf 0 0\nvt 0 0\nvt 0 0\nvt 1 1\nf 1/1 2/2 3/3\nf 1/1 1/1 1/1\nf 1/1 4/2 2/3\nf 5/1 2/2 1/3\nf 1/1 2/2 2/3\n'
obj mirrored_texture 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv -1 0 0\nvt 0.5 0\nvt 1 0\nvt 0.5 1\nvt 1 0\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n'
obj huge_coordinates 'v 3e38 -3e38 3e38\nv -3e38 3e38 -3e38\nv 3e38 3e38 -3e38\nv 1e-30 0 0\nvt 3e38 0\nvt -3e38 3e38\nvt 0 -3e38\nf 1/1 2/2 3/3\nf 1/1 2/2 4/3\n'
obj light_from_a_vertex_along_a_binormal 'v 0 5\nv \nv 1 1 3\nv 1\nf 1 3 4\n'
obj concave_faces 'v 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 0 1 1\nv -1 -1 1\nv 0 0 1\nv 1 -1 1\nvn 0 0 1\nvt 0 0\nf 1 2 3 4 5 6\nf 7//1 8//1 9//1 10//1\nf 1/1/1 2/1/1 3/1/1 4/1/1 5/1/1 6/1/1\nf 6 5 4 3 2 1\n'
obj concave_star 'v 0 1 0\nv -0.2 0.3 0\nv -0.95 0.3 0\nv -0.35 -0.1 0\nv -0.6 -0.8 0\nv 0 -0.4 0\nv 0.6 -0.8 0\nv 0.35 -0.1 0\nv 0.95 0.3 0\nv 0.2 0.3 0\nf 1 2 3 4 5 6 7 8 9 10\nf 2 3 4 5 6 7 8 9 10 1\n'
obj concave_crossing_and_degenerate 'v 0 0 0\nv 2 2 0\nv 2 0 0\nv 0 2 0\nv -1 1 0\nv 1 1 0\nv 1.5 1 0\nf 1 2 3 4 5\nf 3 2 6 7 4 1\nf 1 1 2 3\nf 1 3 2 1 4\nv nan 0 0\nf 8 2 3 6\n'
obj concave_before_vertices 'f 1 2 3 4 5 6\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nf -6 -5 -4 -3 -2 -1\n'
obj short_faces "${TRIANGLE}vt 0 0\nvn 0 0 1\nf\nf\r\n  f\nf \nf\t\nf 1\nf 1 2\nf 1/1/1 2/1/1\nf 1//1\nf 1 2 3\nf\\\\\\n1 2 3\nf"
obj cube 'v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\nf 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\nf 4/1/4 8/2/4 7/3/4 3/4/4\nf 1/1/5 5/2/5 8/3/5 4/4/5\nf 2/1/6 3/2/6 7/3/6 6/4/6\n'

# face_token NAME TOKEN: one corner token as a seed.
face_token() { printf '%b' "$2" >"$corpus/face_token/$1"; }
face_token position '1'
face_token position_texcoord '1/2'
face_token position_normal '1//3'
face_token full '1/2/3'
face_token trailing_slash '1/2/'
face_token four_parts '1/2/3/4'
face_token empty_parts '1///4'
face_token relative '-1/-2/-3'
face_token signs '+5/-0/+7'
face_token only_slashes '//'
face_token empty ''
face_token not_a_number 'x/1/2'
face_token bad_texcoord '1/x/3'
face_token bad_normal '1/2/y'
face_token leading_white_space ' \t7/\v8/\f9'
face_token huge '99999999999/-2147483649/2147483648'
face_token leading_zeros '0000000000000000001/00000000000002'
face_token digits_then_text '12ab/3cd/4ef'

# tga NAME HEX...: a TGA seed from hexadecimal bytes (blanks ignored).
tga() {
  local name=$1
  shift
  echo "$*" | xxd -r -p >"$corpus/tga/$name.tga"
}
# header ID_LENGTH MAP_TYPE TYPE MAP_LENGTH ENTRY_BITS WIDTH HEIGHT DEPTH DESCRIPTOR: the 18 bytes in
# hexadecimal, with the map start and the origins 0.
header() {
  printf '%02x%02x%02x 0000 %02x%02x %02x 0000 0000 %02x%02x %02x%02x %02x %02x' "$1" "$2" "$3" \
    $(($4 & 255)) $(($4 >> 8)) "$5" $(($6 & 255)) $(($6 >> 8)) $(($7 & 255)) $(($7 >> 8)) "$8" "$9"
}
# Uncompressed true colour: every depth, each origin.
tga true_24_bottom_up "$(header 0 0 2 0 0 2 2 24 0)" 0000ff 00ff00 ff0000 ffffff
tga true_32_top_down "$(header 0 0 2 0 0 2 2 32 0x28)" 0000ff80 00ff0040 ff000020 ffffffff
tga true_24_right_to_left "$(header 0 0 2 0 0 3 2 24 0x10)" 010203 040506 070809 0a0b0c 0d0e0f 101112
tga true_32_top_down_right_to_left "$(header 0 0 2 0 0 2 1 32 0x30)" 01020304 05060708
tga true_16 "$(header 0 0 2 0 0 2 1 16 0)" 1f80 e07f
tga true_15 "$(header 0 0 2 0 0 2 1 15 0)" 1f00 e003
tga true_8 "$(header 0 0 2 0 0 3 1 8 0)" 00 7f ff
tga true_with_id_and_unused_map "$(header 3 1 2 2 24 1 1 24 0)" 414243 000000 ffffff 102030
tga true_no_pixels "$(header 0 0 2 0 0 0 5 24 0)"
# Colour-mapped: entries of every size.
tga mapped_24 "$(header 0 1 1 3 24 2 2 8 0)" 0000ff 00ff00 ff0000 00 01 02 01
tga mapped_32 "$(header 0 1 1 2 32 2 1 8 0x20)" 0000ff80 00ff00ff 01 00
tga mapped_16 "$(header 0 1 1 2 16 2 1 8 0)" 1f80 e07f 00 01
tga mapped_15 "$(header 0 1 1 2 15 2 1 8 0x10)" 1f00 e003 01 00
tga mapped_8 "$(header 0 1 1 2 8 2 1 8 0)" 40 c0 01 00
# Run-length: repeat and raw packets that run on across rows, colour-mapped and true colour.
tga rle_24_across_rows "$(header 0 0 10 0 0 3 2 24 0)" 82 0000ff 02 00ff00 ff0000 ffffff
tga rle_32_top_down "$(header 0 0 10 0 0 2 2 32 0x20)" 83 01020304
tga rle_16_right_to_left "$(header 0 0 10 0 0 2 2 16 0x10)" 01 1f80 e07f 81 ffff
tga rle_15 "$(header 0 0 10 0 0 4 1 15 0)" 83 e003
tga rle_8 "$(header 0 0 10 0 0 3 1 8 0)" 00 11 81 22
tga rle_mapped_across_rows "$(header 0 1 9 2 24 2 3 8 0)" 0000ff 00ff00 82 01 02 00 01 00
tga rle_long_run "$(header 0 0 10 0 0 200 1 24 0)" ff 102030 c7 405060
# Refused: the types it does not take, sizes it does not take, files that end early, bad packets
# and indices.
tga refused_type_0 "$(header 0 0 0 0 0 1 1 24 0)"
tga refused_type_3 "$(header 0 0 3 0 0 2 1 8 0)" 00ff
tga refused_type_11 "$(header 0 0 11 0 0 2 1 8 0)" 81 7f
tga refused_type_32 "$(header 0 1 32 1 24 1 1 8 0)" 000000 00
tga refused_type_33 "$(header 0 1 33 1 24 1 1 8 0)" 000000 00
tga refused_type_7 "$(header 0 0 7 0 0 1 1 24 0)" 000000
tga refused_depth_12 "$(header 0 0 2 0 0 1 1 12 0)" 0000
tga refused_index_depth_16 "$(header 0 1 1 1 24 1 1 16 0)" 000000 0000
tga refused_entry_size_12 "$(header 0 1 1 1 12 1 1 8 0)" 0000 00
tga refused_short_header 000002000000
tga refused_short_id "$(header 9 0 2 0 0 1 1 24 0)" 4142
tga refused_short_map "$(header 0 1 1 4 24 1 1 8 0)" 000000
tga refused_short_pixels "$(header 0 0 2 0 0 2 2 24 0)" 000000 000000 000000
tga refused_short_packets "$(header 0 0 10 0 0 4 1 24 0)" 81 000000 01 000000
tga refused_packet_past_end "$(header 0 0 10 0 0 2 1 24 0)" 82 000000
tga refused_index_past_map "$(header 0 1 1 2 24 2 1 8 0)" 000000 ffffff 00 02
tga refused_rle_index_past_map "$(header 0 1 9 1 24 2 1 8 0)" 000000 81 01
tga refused_too_large "$(header 0 0 10 0 0 65535 65535 32 0)" ff 00000000
