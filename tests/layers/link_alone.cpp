// A program of nothing, linked with the whole of one game library and the
// libraries below it: a symbol that library takes from one above it fails
// the link (see tests/CMakeLists.txt).
int main() {
    return 0;
}
