<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko_KR">
<context>
    <name>BxShortcutManager</name>
    <message>
        <source>새 문서</source>
        <translation>New</translation>
    </message>
    <message>
        <source>불러오기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>저장하기</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>문서 닫기</source>
        <translation>Close Document</translation>
    </message>
    <message>
        <source>다음 문서 탭</source>
        <translation>Next Document Tab</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>오려 두기</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>복사하기</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>붙이기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>골라 붙이기</source>
        <translation>Paste Special</translation>
    </message>
    <message>
        <source>모두 선택</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>찾아가기</source>
        <translation>Go To</translation>
    </message>
    <message>
        <source>다음 쪽 맨 위로</source>
        <translation>Top of Next Page</translation>
    </message>
    <message>
        <source>앞 쪽 맨 위로</source>
        <translation>Top of Previous Page</translation>
    </message>
    <message>
        <source>한 쪽 앞으로</source>
        <translation>Back One Page</translation>
    </message>
    <message>
        <source>문서 처음으로</source>
        <translation>Start of Document</translation>
    </message>
    <message>
        <source>문서 끝으로</source>
        <translation>End of Document</translation>
    </message>
    <message>
        <source>화면 처음으로</source>
        <translation>Top of Screen</translation>
    </message>
    <message>
        <source>화면 끝으로</source>
        <translation>Bottom of Screen</translation>
    </message>
    <message>
        <source>진하게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>글자 모양</source>
        <translation>Character Format</translation>
    </message>
    <message>
        <source>문단 모양</source>
        <translation>Paragraph Format</translation>
    </message>
    <message>
        <source>글씨 크게</source>
        <translation>Grow Font</translation>
    </message>
    <message>
        <source>글씨 작게</source>
        <translation>Shrink Font</translation>
    </message>
    <message>
        <source>왼쪽 정렬</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>가운데 정렬</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>오른쪽 정렬</source>
        <translation>Align Right</translation>
    </message>
    <message>
        <source>양쪽 정렬</source>
        <translation>Justify</translation>
    </message>
    <message>
        <source>들여쓰기</source>
        <translation>Increase Indent</translation>
    </message>
    <message>
        <source>내어쓰기</source>
        <translation>Decrease Indent</translation>
    </message>
    <message>
        <source>각주</source>
        <translation>Footnote</translation>
    </message>
    <message>
        <source>미주</source>
        <translation>Endnote</translation>
    </message>
    <message>
        <source>변경 내용 추적</source>
        <translation>Track Changes</translation>
    </message>
    <message>
        <source>메모 넣기</source>
        <translation>New Comment</translation>
    </message>
    <message>
        <source>오타 검사</source>
        <translation>Typo Check</translation>
    </message>
    <message>
        <source>필드 갱신</source>
        <translation>Update Fields</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>원래 크기</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>서식 패널</source>
        <translation>Formatting Panel</translation>
    </message>
    <message>
        <source>편집 용지</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>조판 부호</source>
        <translation>Formatting Marks</translation>
    </message>
    <message>
        <source>전체 화면</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>미리 보기</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>명령 팔레트</source>
        <translation>Command Palette</translation>
    </message>
    <message>
        <source>환경 설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>프로그램 정보</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>brixo Pennix</source>
        <translation>brixo Pennix</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New document</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Gemini API 키가 없습니다. 설정 &gt; AI 에서 넣으세요.</source>
        <translation>Gemini API key not set. Enter one in Settings &gt; AI.</translation>
    </message>
</context>
<context>
    <name>BxCanvasAccessible</name>
    <message>
        <source>문서 본문</source>
        <translation>Document body</translation>
    </message>
</context>
<context>
    <name>BxExtendedCanvas</name>
    <message>
        <source>더 이상 갈 양식 칸이 없습니다</source>
        <translation>There is no further form field</translation>
    </message>
    <message>
        <source>Ctrl+클릭하여 링크 열기</source>
        <translation>Ctrl+click to open the link</translation>
    </message>
    <message>
        <source>책갈피: %1</source>
        <translation>Bookmark: %1</translation>
    </message>
    <message>
        <source>Ctrl+클릭하여 이동</source>
        <translation>Ctrl+click to go there</translation>
    </message>
    <message>
        <source>Ctrl+클릭하여 각주로 이동</source>
        <translation>Ctrl+click to go to the footnote</translation>
    </message>
    <message>
        <source>Ctrl+클릭하여 미주로 이동</source>
        <translation>Ctrl+click to go to the endnote</translation>
    </message>
    <message>
        <source>표를 나눌 줄에 커서를 두고 눌러 주세요 (첫 줄에서는 나눌 수 없습니다)</source>
        <translation>Put the caret on the row where the table should split (the first row cannot be split off)</translation>
    </message>
    <message>
        <source>아래에 합칠 표가 없습니다</source>
        <translation>There is no table below to join</translation>
    </message>
    <message>
        <source>칸 수가 같은 표끼리만 합칠 수 있습니다</source>
        <translation>Only tables with the same number of columns can be joined</translation>
    </message>
    <message>
        <source>이 표는 병합 구조가 어긋나 있어 행·열을 고칠 수 없습니다</source>
        <translation>The merged cells of this table are inconsistent, so its rows and columns cannot be changed</translation>
    </message>
    <message>
        <source>마지막 행은 지울 수 없습니다</source>
        <translation>The last row cannot be deleted</translation>
    </message>
    <message>
        <source>마지막 열은 지울 수 없습니다</source>
        <translation>The last column cannot be deleted</translation>
    </message>
    <message>
        <source>편집 제한이 걸려 있어 고칠 수 없습니다</source>
        <translation>This document is protected against editing</translation>
    </message>
    <message>
        <source>양식 모드에서는 양식 칸 안에서만 고칠 수 있습니다</source>
        <translation>In form mode only form fields can be edited</translation>
    </message>
    <message>
        <source>표 안에 커서를 두고 눌러 주세요</source>
        <translation>Put the caret in a table first</translation>
    </message>
</context>
</TS>
