; A stand-in for a DOS emulator. It appends to RECORD.TXT in its current folder: its
; command tail, its current drive and folder, whether it could open its last argument and
; that file's size; a game it opened gets a save state beside it (the name with RTS as its
; extension), as the emulator writes one.
bits 16
cpu 8086

section header start=0
        db 'MZ'
        dw image_size % 512             ; bytes in the last page
        dw (image_size + 511) / 512     ; pages
        dw 0                            ; relocations
        dw 2                            ; header size in paragraphs
        dw 0x1000                       ; minimum extra paragraphs: a 64 KiB segment in all
        dw 0xFFFF
        dw 0                            ; SS, relative to the load segment
        dw 0xFFFE                       ; SP
        dw 0                            ; checksum
        dw start                        ; IP
        dw 0                            ; CS
        dw 0x1C                         ; relocation table
        dw 0                            ; overlay
        times 32 - ($ - $$) db 0

section code follows=header vstart=0
start:
        mov [cs:psp], es
        mov ax, cs
        mov ds, ax
        mov es, ax
        ; RECORD.TXT: opened for appending, made when missing
        mov dx, record_name
        mov ax, 0x3D02
        int 0x21
        jnc .opened
        mov dx, record_name
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc exit
.opened:
        mov [record], ax
        mov bx, ax
        mov ax, 0x4202
        xor cx, cx
        xor dx, dx
        int 0x21
        ; the command tail, as DOS gave it
        mov si, label_tail
        call write_text
        push ds
        mov ds, [psp]
        mov cl, [0x80]
        xor ch, ch
        mov dx, 0x81
        mov bx, [cs:record]
        mov ah, 0x40
        int 0x21
        pop ds
        mov si, newline
        call write_text
        ; the current drive and folder
        mov si, label_folder
        call write_text
        mov ah, 0x19
        int 0x21
        add al, 'A'
        mov [drive], al
        mov si, drive
        call write_text
        mov si, folder_buffer
        xor dl, dl
        mov ah, 0x47
        int 0x21
        mov si, folder_buffer
        call write_text
        mov si, newline
        call write_text
        call last_argument
        ; the game: opened or not, and its size
        mov dx, argument
        mov ax, 0x3D00
        int 0x21
        jc .not_opened
        mov bx, ax
        mov ax, 0x4202
        xor cx, cx
        xor dx, dx
        int 0x21
        push dx
        push ax
        mov ah, 0x3E
        int 0x21
        mov si, label_opened
        call write_text
        pop ax
        pop dx
        call write_number
        mov si, newline
        call write_text
        call write_save_state
        jmp .done
.not_opened:
        mov si, label_missing
        call write_text
.done:
        mov si, label_end
        call write_text
        mov bx, [record]
        mov ah, 0x3E
        int 0x21
exit:
        mov ax, 0x4C00
        int 0x21

; Writes the NUL-ended text at DS:SI to the record.
write_text:
        mov dx, si
        xor cx, cx
.count:
        cmp byte [si], 0
        je .write
        inc si
        inc cx
        jmp .count
.write:
        mov bx, [record]
        mov ah, 0x40
        int 0x21
        ret

; Writes DX:AX in decimal.
write_number:
        mov di, number_end
        mov byte [di], 0
        mov cx, 10
.digit:
        mov bx, ax
        mov ax, dx
        xor dx, dx
        div cx                  ; high word
        xchg ax, bx
        div cx                  ; low word, with the high word's remainder
        add dl, '0'
        dec di
        mov [di], dl
        mov dx, bx
        or bx, ax
        jnz .digit
        mov si, di
        jmp write_text

; Copies the last word of the command tail, without quotes, to `argument`.
last_argument:
        push ds
        mov ds, [psp]
        mov cl, [0x80]
        xor ch, ch
        mov si, 0x81
        add si, cx              ; just past the tail
        mov bx, si
.trim:
        cmp si, 0x81
        je .found
        mov al, [si - 1]
        cmp al, ' '
        je .trim_one
        cmp al, 13
        je .trim_one
        cmp al, '"'
        je .trim_one
        jmp .end_found
.trim_one:
        dec si
        jmp .trim
.end_found:
        mov bx, si              ; end of the word
.back:
        cmp si, 0x81
        je .found
        mov al, [si - 1]
        cmp al, ' '
        je .found
        cmp al, '"'
        je .found
        dec si
        jmp .back
.found:
        mov cx, bx
        sub cx, si
        mov di, argument
        cld
        rep movsb
        mov byte [es:di], 0
        pop ds
        ret

; Writes a save state beside the game: its name with RTS as the extension.
write_save_state:
        mov si, argument
        mov di, 0               ; the last dot after the last backslash
.scan:
        mov al, [si]
        cmp al, 0
        je .scanned
        cmp al, '\'
        jne .not_folder
        xor di, di
.not_folder:
        cmp al, '.'
        jne .next
        mov di, si
.next:
        inc si
        jmp .scan
.scanned:
        cmp di, 0
        jne .has_dot
        mov di, si
        mov byte [di], '.'
.has_dot:
        mov word [di + 1], 'RT'
        mov word [di + 3], 'S'  ; "S" and the ending NUL
        mov dx, argument
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc .failed
        mov bx, ax
        mov dx, state_text
        mov cx, state_text_size
        mov ah, 0x40
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov si, label_saved
        call write_text
        mov si, argument
        call write_text
        mov si, newline
        jmp write_text
.failed:
        ret

record_name     db 'RECORD.TXT', 0
label_tail      db 'tail', 9, 0
label_folder    db 'folder', 9, 0
label_opened    db 'opened', 9, 0
label_missing   db 'missing', 13, 10, 0
label_saved     db 'saved', 9, 0
label_end       db 'end', 13, 10, 0
newline         db 13, 10, 0
state_text      db 'saved by the DOS stand-in', 13, 10
state_text_size equ $ - state_text
drive           db 'A:\', 0
psp             dw 0
record          dw 0
number          times 11 db 0
number_end      db 0
folder_buffer   times 68 db 0
argument        times 130 db 0
image_end:

image_size equ 32 + (image_end - start)
