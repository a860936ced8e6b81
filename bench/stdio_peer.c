/* The same job done the way a C programmer would write it first: stdio for the three lines,
   then one byte from the terminal in raw mode. */
#include <fcntl.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

int main(void) {
    fputs("Hello World\n", stdout);
    printf("%d\n", 9);
    fflush(stdout);
    fputs("Press ENTER TO Exit\n", stdout);
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        struct termios saved, raw;
        if (tcgetattr(fd, &saved) == 0) {
            raw = saved;
            cfmakeraw(&raw);
            tcsetattr(fd, TCSANOW, &raw);
            unsigned char key;
            if (read(fd, &key, 1) < 0) key = 0;
            tcsetattr(fd, TCSANOW, &saved);
        }
        close(fd);
    }
    return 0;
}
