; A stand-in for a DOS emulator. It appends to RECORD.TXT in its current folder: its
; command tail, its current drive and folder, whether it could open its last argument and
; that file's size; a game it opened gets a save state beside it (the name with RTS as its
; extension), as the emulator writes one.
;
; With SCRIPT.TXT in its current folder it writes no save state of its own but does what the
; script says, the way emulators of its era keep their files: one step a line, a leading '*' in
; a name standing for the game's path without its extension ("*.RTS" is "D:\TETRIS.RTS" for
; "D:\TETRIS.GB"):
;   W name text     writes the file anew with the text
;   A name text     appends the text, making the file when it is missing
;   R name newname  renames
;   D name          deletes
;   M name          makes a folder
;   P name          waits until the file exists (the test's go-ahead)
;   F name          writes the file until the drive takes no more
; and records each step as "did<TAB>" the step, then "ok" or "failed".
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
        ; a script says itself what is saved
        mov dx, script_name
        mov ax, 0x3D00
        int 0x21
        jnc .scripted
        call write_save_state
        jmp .done
.scripted:
        mov bx, ax
        mov ah, 0x3E
        int 0x21
        jmp .done
.not_opened:
        mov si, label_missing
        call write_text
.done:
        call run_script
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

; Runs the steps of SCRIPT.TXT, when there is one.
run_script:
        mov dx, script_name
        mov ax, 0x3D00
        int 0x21
        jc .none
        mov bx, ax
        mov dx, script
        mov cx, script_size - 1
        mov ah, 0x3F
        int 0x21
        pushf
        push ax
        mov ah, 0x3E
        int 0x21
        pop ax
        popf
        jc .none
        mov di, script
        add di, ax
        mov byte [di], 0
        mov [script_end], di
        ; every line ends in a NUL
        mov si, script
.mark:
        cmp si, di
        je .marked
        cmp byte [si], 13
        je .nul
        cmp byte [si], 10
        jne .mark_next
.nul:
        mov byte [si], 0
.mark_next:
        inc si
        jmp .mark
.marked:
        call make_stem
        mov si, script
.line:
        cmp si, [script_end]
        jae .none
        cmp byte [si], 0
        jne .step
        inc si
        jmp .line
.step:
        call run_step
        jmp .line
.none:
        ret

; Runs the step on the line at SI and leaves SI past the line's NUL.
run_step:
        mov [step_line], si
        mov al, [si]
        mov [step_op], al
        inc si
        cmp byte [si], ' '
        jne .words
        inc si
.words:
        mov di, word_one
        call take_word
        push si
        mov si, word_one
        mov di, name_one
        call expand
        pop si
        mov di, word_two
        call take_rest
        push si
        mov si, word_two
        mov di, name_two
        call expand
        pop si
        push si
        mov al, [step_op]
        cmp al, 'W'
        je .write
        cmp al, 'A'
        je .append
        cmp al, 'R'
        je .rename
        cmp al, 'D'
        je .delete
        cmp al, 'M'
        je .folder
        cmp al, 'P'
        je .wait
        cmp al, 'F'
        je .fill
        jmp .failed
.write:
        mov dx, name_one
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc .failed
        jmp .write_text
.append:
        mov dx, name_one
        mov ax, 0x3D02
        int 0x21
        jnc .at_end
        mov dx, name_one
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc .failed
.at_end:
        mov bx, ax
        mov ax, 0x4202
        xor cx, cx
        xor dx, dx
        int 0x21
        mov ax, bx
.write_text:
        mov bx, ax
        mov si, name_two
        call length_of
        mov dx, name_two
        mov ah, 0x40
        int 0x21
        pushf
        push ax
        mov ah, 0x3E
        int 0x21
        pop ax
        popf
        jc .failed
        cmp ax, cx
        jne .failed
        jmp .ok
.rename:
        mov dx, name_one
        mov di, name_two
        mov ah, 0x56
        int 0x21
        jc .failed
        jmp .ok
.delete:
        mov dx, name_one
        mov ah, 0x41
        int 0x21
        jc .failed
        jmp .ok
.folder:
        mov dx, name_one
        mov ah, 0x39
        int 0x21
        jc .failed
        jmp .ok
.wait:
        mov dx, name_one
        mov ax, 0x3D00
        int 0x21
        jnc .waited
        mov ah, 0x86            ; 50 ms between looks
        xor cx, cx
        mov dx, 50000
        int 0x15
        jmp .wait
.waited:
        mov bx, ax
        mov ah, 0x3E
        int 0x21
        jmp .ok
.fill:
        mov dx, name_one
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc .failed
        mov bx, ax
.fill_more:
        mov dx, script
        mov cx, 4096
        mov ah, 0x40
        int 0x21
        jc .filled
        cmp ax, cx
        je .fill_more
.filled:
        mov ah, 0x3E
        int 0x21
        jmp .ok
.ok:
        mov word [step_result], label_ok
        jmp .said
.failed:
        mov word [step_result], label_failed
.said:
        mov si, label_did
        call write_text
        mov si, [step_line]
        call write_text
        mov si, [step_result]
        call write_text
        pop si
        ret

; Copies the word at SI (up to a blank or the line's end) to DI, NUL-ended; SI ends past the
; blank, or on the line's NUL.
take_word:
        mov al, [si]
        cmp al, 0
        je .end
        inc si
        cmp al, ' '
        je .end
        mov [di], al
        inc di
        jmp take_word
.end:
        mov byte [di], 0
        ret

; Copies the rest of the line at SI to DI, NUL-ended; SI ends past the line's NUL.
take_rest:
        mov al, [si]
        inc si
        mov [di], al
        inc di
        cmp al, 0
        jne take_rest
        ret

; Copies the NUL-ended name at SI to DI, a leading '*' standing for the game's path without
; its extension.
expand:
        cld
        cmp byte [si], '*'
        jne .copy
        inc si
        push si
        mov si, stem
.stem:
        lodsb
        cmp al, 0
        je .stem_done
        stosb
        jmp .stem
.stem_done:
        pop si
.copy:
        lodsb
        stosb
        cmp al, 0
        jne .copy
        ret

; CX: the length of the NUL-ended text at SI.
length_of:
        xor cx, cx
.count:
        cmp byte [si], 0
        je .counted
        inc si
        inc cx
        jmp .count
.counted:
        ret

; The game's path without its extension (from the last dot after the last backslash).
make_stem:
        mov si, argument
        mov di, stem
        xor bx, bx
.copy:
        mov al, [si]
        mov [di], al
        cmp al, 0
        je .copied
        cmp al, '\'
        jne .not_folder
        xor bx, bx
.not_folder:
        cmp al, '.'
        jne .next
        mov bx, di
.next:
        inc si
        inc di
        jmp .copy
.copied:
        cmp bx, 0
        je .whole
        mov byte [bx], 0
.whole:
        ret

record_name     db 'RECORD.TXT', 0
label_tail      db 'tail', 9, 0
label_folder    db 'folder', 9, 0
label_opened    db 'opened', 9, 0
label_missing   db 'missing', 13, 10, 0
label_saved     db 'saved', 9, 0
label_end       db 'end', 13, 10, 0
label_did       db 'did', 9, 0
label_ok        db ' ok', 13, 10, 0
label_failed    db ' failed', 13, 10, 0
script_name     db 'SCRIPT.TXT', 0
script_end      dw 0
step_line       dw 0
step_op         db 0
step_result     dw 0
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
stem            times 130 db 0
word_one        times 130 db 0
word_two        times 130 db 0
name_one        times 260 db 0
name_two        times 260 db 0
script_size     equ 4096
script          times script_size db 0
image_end:

image_size equ 32 + (image_end - start)
