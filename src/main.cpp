// The gapfill executable: parses the command line and hands over to the layers.
int main() { return 0; }
