#!/usr/bin/env perl
# Builds one program of a build folder again with one change to one source file, reusing the build's
# objects: the file is copied, the change is made in the copy, every object of the program whose source
# includes the file (or is the file) is compiled again from the copy, and the program is linked into
# OUT/bin. Works with the Ninja and the Makefile generators: the compile commands come from
# compile_commands.json, the link command from the generator's files.
#
#   tests/experiments/build_variant.pl BUILD OUT TARGET FILE FROM TO
#
# FILE is a path inside the repository (a .cpp or a header). FROM must stand in it exactly once; it
# is replaced by TO. Exits 1, saying why, when FROM does not stand there once, or when no object of
# TARGET uses FILE.
use strict;
use warnings;
use Cwd qw(abs_path);
use File::Basename qw(dirname basename);
use File::Path qw(make_path);
use File::Spec;
use JSON::PP;

die "usage: build_variant.pl BUILD OUT TARGET FILE FROM TO\n" unless @ARGV == 6;
my ($build, $out, $target, $file, $from, $to) = @ARGV;
my $root = abs_path(dirname(__FILE__) . "/../..");
$build = abs_path($build);
make_path("$out/src/" . dirname($file), "$out/obj", "$out/bin");
$out = abs_path($out);

sub slurp { my ($path) = @_; open(my $in, '<', $path) or die "cannot read $path: $!\n"; local $/; return <$in>; }
sub run {
    my ($dir, $command) = @_;
    system('sh', '-c', "cd '$dir' && $command") == 0 or die "build_variant: failed in $dir: $command\n";
}

# The copy with the change.
my $text = slurp("$root/$file");
my $count = () = $text =~ /\Q$from\E/g;
if ($count != 1) { print STDERR "build_variant: \"$from\" stands $count times in $file, not once\n"; exit 1; }
$text =~ s/\Q$from\E/$to/;
open(my $copy, '>', "$out/src/$file") or die "cannot write the copy: $!\n";
print $copy $text;
close $copy;

# The link command and the folder it runs in.
my ($link, $linkDir);
if (-e "$build/build.ninja") {
    $link = (split /\n/, `cd '$build' && ninja -t commands '$target'`)[-1];
    $linkDir = $build;
} else {
    my ($linkFile) = grep { -e } map { "$_/CMakeFiles/$target.dir/link.txt" } ($build, glob("$build/*/*"), glob("$build/*"));
    die "build_variant: no link command for $target\n" unless $linkFile;
    $link = slurp($linkFile);
    $link =~ s/\n/ /g;
    $linkDir = dirname(dirname(dirname($linkFile)));
}
$link =~ s/^: && //;
$link =~ s/ && :\s*$//;
my @words = split ' ', $link;
my %onLine;
for my $word (@words) { $onLine{File::Spec->rel2abs($word, $linkDir)} = 1 if $word =~ /\.(?:o|obj|a)$/; }
my %libraries = map { basename($_) => 1 } grep { /\.a$/ } keys %onLine;

# The sources that include the file, directly or through other files of the repository.
my %includes;
for my $source (split /\n/, `cd '$root' && git ls-files '*.h' '*.cpp'`) {
    $includes{$source} = [slurp("$root/$source") =~ /^\s*#\s*include\s+"([^"]+)"/mg];
}
my %uses = ($file => 1);
for (my $grew = 1; $grew;) {
    $grew = 0;
    for my $source (keys %includes) {
        next if $uses{$source} || !grep { $uses{$_} } @{$includes{$source}};
        $uses{$source} = 1;
        $grew = 1;
    }
}

# Each object of the program built from such a source is compiled again, the copy's folder first on
# the include path so that every include of the changed file finds the copy.
my $commands = decode_json(slurp("$build/compile_commands.json"));
my ($index, @extra) = (0);
for my $entry (@$commands) {
    my $source = File::Spec->abs2rel(abs_path($entry->{file}) // $entry->{file}, $root);
    next unless $uses{$source};
    my ($object) = $entry->{command} =~ / -o (\S+)/;
    my $objectPath = File::Spec->rel2abs($object, $entry->{directory});
    my ($library) = $object =~ m{CMakeFiles/([^/]+)\.dir/};
    next unless $onLine{$objectPath} || ($library && $libraries{"lib$library.a"});
    my $new = "$out/obj/" . $index++ . ".o";
    my $command = $entry->{command};
    $command =~ s/^(\S+)/$1 -I$out\/src/;
    $command =~ s/ -o \Q$object\E / -o $new /;
    $command =~ s/ -c \Q$entry->{file}\E\s*$/ -c $out\/src\/$source/ if $source eq $file;
    run($entry->{directory}, $command);
    if ($onLine{$objectPath}) {
        @words = map { File::Spec->rel2abs($_, $linkDir) eq $objectPath ? $new : $_ } @words;
    } else {
        push @extra, $new;
    }
}
if ($index == 0) { print STDERR "build_variant: no object of $target uses $file\n"; exit 1; }

# The program, linked from the new objects and the build's others, into OUT/bin.
for (my $i = 0; $i < @words; ++$i) {
    next unless $words[$i] eq '-o';
    $words[$i + 1] = "$out/bin/$target";
    splice(@words, $i + 2, 0, @extra);
    last;
}
run($linkDir, join(' ', @words));
