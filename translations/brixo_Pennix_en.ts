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
        <source>%1개를 바꿨습니다</source>
        <translation>Replaced %1</translation>
    </message>
    <message>
        <source>파일 대화 상자를 열 수 없습니다: %1</source>
        <translation>Cannot open the file dialog: %1</translation>
    </message>
    <message>
        <source>brixo Pennix</source>
        <translation>brixo Pennix</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New document</translation>
    </message>
    <message>
        <source>새 버전 %1 사용 가능</source>
        <translation>New version %1 available</translation>
    </message>
    <message>
        <source>최신 버전입니다</source>
        <translation>You have the latest version</translation>
    </message>
    <message>
        <source>업데이트 확인 실패: %1</source>
        <translation>Update check failed: %1</translation>
    </message>
    <message>
        <source>문서를 찾을 수 없습니다: %1</source>
        <translation>Document not found: %1</translation>
    </message>
    <message>
        <source>문서가 저장되었습니다</source>
        <translation>Document saved</translation>
    </message>
    <message>
        <source>저장 실패: %1</source>
        <translation>Save failed: %1</translation>
    </message>
    <message>
        <source>저장 실패: %1 (%2)</source>
        <translation>Save failed: %1 (%2)</translation>
    </message>
    <message>
        <source>PDF로 내보냈습니다: %1</source>
        <translation>Exported to PDF: %1</translation>
    </message>
    <message>
        <source>PDF 내보내기 실패: %1</source>
        <translation>PDF export failed: %1</translation>
    </message>
    <message>
        <source>문서를 열 수 없습니다: %1</source>
        <translation>Could not open the document: %1</translation>
    </message>
    <message>
        <source>문서를 열 수 없습니다: %1 (%2)</source>
        <translation>Could not open the document: %1 (%2)</translation>
    </message>
    <message>
        <source>%1 을(를) 일부만 열었습니다: %2</source>
        <translation>Only part of %1 could be opened: %2</translation>
    </message>
    <message>
        <source>이 형식으로는 저장할 수 없습니다: %1</source>
        <translation>This format cannot be saved: %1</translation>
    </message>
    <message>
        <source>문서 저장</source>
        <translation>Save Document</translation>
    </message>
    <message>
        <source>변경 내용을 저장하시겠습니까?</source>
        <translation>Do you want to save your changes?</translation>
    </message>
    <message>
        <source>“%1”의 변경 내용을 저장하시겠습니까?</source>
        <translation>Do you want to save your changes to “%1”?</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>저장 안 함</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>복구본이 있습니다</source>
        <translation>Recovered Copy Available</translation>
    </message>
    <message>
        <source>이 문서를 저장하지 않고 종료한 흔적이 있습니다.
자동 저장된 내용을 불러올까요?</source>
        <translation>It looks like this document was closed without being saved.
Do you want to restore the AutoSave copy?</translation>
    </message>
    <message>
        <source>아니요</source>
        <translation>No</translation>
    </message>
    <message>
        <source>불러오기</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>복구본을 불러올 수 없습니다</source>
        <translation>Could not restore the recovered copy</translation>
    </message>
    <message>
        <source>먼저 문서를 여세요</source>
        <translation>Open a document first</translation>
    </message>
    <message>
        <source>파일 경로를 확인할 수 없습니다</source>
        <translation>Could not determine the file path</translation>
    </message>
    <message>
        <source>업데이트 서버가 설정되지 않았습니다</source>
        <translation>No update server is configured</translation>
    </message>
    <message>
        <source>업데이트 확인 중...</source>
        <translation>Checking for updates...</translation>
    </message>
    <message>
        <source>새 문서가 생성되었습니다</source>
        <translation>New document created</translation>
    </message>
    <message>
        <source>그림</source>
        <translation>그림</translation>
    </message>
    <message>
        <source>책갈피가 추가되었습니다</source>
        <translation>Bookmark added</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 책갈피를 넣을 수 없습니다</source>
        <translation>The document is locked, so a bookmark can't be added</translation>
    </message>
    <message>
        <source>단어 %1 / 글자 %2 / 문단 %3</source>
        <translation>Words: %1 / Characters: %2 / Paragraphs: %3</translation>
    </message>
    <message>
        <source>명령어: </source>
        <translation>Command: </translation>
    </message>
    <message>
        <source>오타 검사 사전을 찾지 못했습니다</source>
        <translation>Could not find the typo-check dictionary</translation>
    </message>
    <message>
        <source>오타를 찾지 못했습니다</source>
        <translation>No typos found</translation>
    </message>
    <message>
        <source>오타 %1곳을 표시했습니다</source>
        <translation>Typo check: %1 marked</translation>
    </message>
    <message>
        <source>상호참조 %1곳을 갱신했습니다</source>
        <translation>Cross-references updated: %1</translation>
    </message>
    <message>
        <source>갱신할 상호참조가 없습니다</source>
        <translation>No cross-references to update</translation>
    </message>
    <message>
        <source>페이지 배경 색 적용: %1</source>
        <translation>Page color applied: %1</translation>
    </message>
    <message>
        <source>서식을 열지 못했습니다: </source>
        <translation>Could not open the template: </translation>
    </message>
    <message>
        <source>문서를 여는 중입니다...</source>
        <translation>Opening document...</translation>
    </message>
    <message>
        <source>읽기 전용 문서라 페이지 배경 색을 바꾸지 않았습니다</source>
        <translation>The page colour was not changed: the document is read-only</translation>
    </message>
    <message>
        <source>읽기 전용 문서라 바꾸지 않았습니다</source>
        <translation>Nothing was replaced: the document is read-only</translation>
    </message>
    <message>
        <source>양식 모드에서는 바꿀 수 없습니다</source>
        <translation>Nothing can be replaced in Form Mode</translation>
    </message>
    <message>
        <source>바꿀 내용을 찾지 못했습니다</source>
        <translation>Nothing to replace was found</translation>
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
<context>
    <name>BxTitleBar</name>
    <message>
        <source>명령 팔레트 열기</source>
        <translation>Open command palette</translation>
    </message>
    <message>
        <source>표시 언어 변경</source>
        <translation>Change display language</translation>
    </message>
    <message>
        <source>밝은/어두운 테마 전환</source>
        <translation>Switch between light and dark theme</translation>
    </message>
    <message>
        <source>밝은 테마로 전환</source>
        <translation>Switch to Light Mode</translation>
    </message>
    <message>
        <source>어두운 테마로 전환</source>
        <translation>Switch to Dark Mode</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>최소화</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>창 복원</source>
        <translation>Restore window</translation>
    </message>
    <message>
        <source>창 최대화</source>
        <translation>Maximize window</translation>
    </message>
    <message>
        <source>이전 크기로</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>최대화</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>창 닫기</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxWindowButton</name>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxSplashScreen</name>
    <message>
        <source>HWPX · DOCX · Markdown · PDF 문서 편집기</source>
        <translation>Document editor for HWPX · DOCX · Markdown · PDF</translation>
    </message>
    <message>
        <source>시작하는 중...</source>
        <translation>Starting...</translation>
    </message>
    <message>
        <source>엔진 초기화</source>
        <translation>Initializing engine</translation>
    </message>
    <message>
        <source>테마 로드</source>
        <translation>Loading theme</translation>
    </message>
    <message>
        <source>문서 엔진 준비</source>
        <translation>Preparing document engine</translation>
    </message>
    <message>
        <source>준비 완료</source>
        <translation>Ready</translation>
    </message>
</context>
<context>
    <name>BxDialog</name>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxDialogButtonRow</name>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BxDocumentBrowser</name>
    <message>
        <source>%1 모듈이 설치되어 있지 않습니다</source>
        <translation>The module %1 is not installed</translation>
    </message>
    <message>
        <source>문서 열기</source>
        <translation>Open Document</translation>
    </message>
    <message>
        <source>모든 문서</source>
        <translation>All Documents</translation>
    </message>
    <message>
        <source>한글 문서</source>
        <translation>Hangul Documents</translation>
    </message>
    <message>
        <source>Word 문서</source>
        <translation>Word Documents</translation>
    </message>
    <message>
        <source>리치 텍스트</source>
        <translation>Rich Text Format</translation>
    </message>
    <message>
        <source>모든 파일</source>
        <translation>All Files</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>텍스트</source>
        <translation>Plain Text</translation>
    </message>
    <message>
        <source>HWPX · DOCX · Markdown · PDF</source>
        <translation>HWPX · DOCX · Markdown · PDF</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>최근 문서</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>정렬:</source>
        <translation>Sort by:</translation>
    </message>
    <message>
        <source>최근순</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>이름순</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>포맷순</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>최근 문서가 없습니다</source>
        <translation>No recent documents</translation>
    </message>
    <message>
        <source>새 문서를 만들거나 파일을 열면 여기에 표시됩니다</source>
        <translation>Create a new document or open a file to see it here</translation>
    </message>
    <message>
        <source>즐겨찾기가 비어 있습니다</source>
        <translation>No favorites yet</translation>
    </message>
    <message>
        <source>문서를 즐겨찾기에 추가하면 여기에 표시됩니다</source>
        <translation>Add documents to Favorites to see them here</translation>
    </message>
</context>
<context>
    <name>BxFileDialog</name>
    <message>
        <source>위치</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>상위 폴더</source>
        <translation>Parent Folder</translation>
    </message>
    <message>
        <source>파일 목록</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>표시할 파일이 없습니다</source>
        <translation>No files to show</translation>
    </message>
    <message>
        <source>파일 이름</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>파일 형식</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>폴더 이름</source>
        <translation>Folder name</translation>
    </message>
    <message>
        <source>폴더 선택</source>
        <translation>Select Folder</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>폴더를 찾을 수 없습니다: %1</source>
        <translation>Folder not found: %1</translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다: %1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>'%1' 파일이 이미 있습니다. 바꾸시겠습니까?</source>
        <translation>“%1” already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>파일 바꾸기</source>
        <translation>Replace File</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>brixo::Ui::BxEditorViewModel</name>
    <message>
        <source>구역 %1개를 읽지 못했습니다</source>
        <translation>%1 section(s) could not be read</translation>
    </message>
    <message>
        <source>암호로 보호된 문서는 열 수 없습니다</source>
        <translation>Password-protected documents cannot be opened</translation>
    </message>
    <message>
        <source>이 파일은 %1 문서가 아닙니다</source>
        <translation>This file is not a %1 document</translation>
    </message>
    <message>
        <source>이 파일은 %1 문서가 아니라 %2 문서입니다</source>
        <translation>This file is not a %1 document but a %2 document</translation>
    </message>
    <message>
        <source>일부 내용을 읽지 못했습니다</source>
        <translation>Some content could not be read</translation>
    </message>
    <message>
        <source>열려 있는 문서가 없습니다</source>
        <translation>No document is open</translation>
    </message>
    <message>
        <source>저장 위치를 쓸 수 없습니다</source>
        <translation>The destination cannot be written</translation>
    </message>
    <message>
        <source>PDF를 쓸 수 없습니다</source>
        <translation>The PDF cannot be written</translation>
    </message>
    <message>
        <source>파일이 만들어지지 않았습니다</source>
        <translation>The file was not created</translation>
    </message>
    <message>
        <source>되돌리기 전</source>
        <translation>Before restoring</translation>
    </message>
    <message>
        <source>되돌리기 전 상태를 저장하지 못해 되돌리지 않았습니다. 문서가 있는 폴더에 쓸 수 있는지 확인해 주세요.</source>
        <translation>The state before the restore could not be saved, so nothing was restored. Check that the document's folder can be written.</translation>
    </message>
    <message>
        <source>저장된 파일이 없어 비교할 수 없습니다.</source>
        <translation>There is no saved file to compare with.</translation>
    </message>
    <message>
        <source>그 버전을 읽지 못했습니다. 파일이 지워졌거나 손상됐습니다.</source>
        <translation>That version could not be read. Its file was deleted or is damaged.</translation>
    </message>
    <message>
        <source>그 버전을 읽지 못했습니다: %1</source>
        <translation>That version could not be read: %1</translation>
    </message>
    <message>
        <source>제목 없음</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>호환: %1개 손실, %2개 근사치</source>
        <translation>Compatibility: %1 lost, %2 approximated</translation>
    </message>
    <message>
        <source>호환: %1개 근사치 변환</source>
        <translation>Compatibility: %1 approximated</translation>
    </message>
</context>
<context>
    <name>BxRibbon</name>
    <message>
        <source>Gemini API key가 없습니다 — 설정 &gt; AI 에서 넣어 주세요</source>
        <translation>No Gemini API key — add one in Settings &gt; AI</translation>
    </message>
    <message>
        <source>검토</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>그림 도구</source>
        <translation>Picture Tools</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>독일어</source>
        <translation>German</translation>
    </message>
    <message>
        <source>디자인</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>번역할 글을 먼저 선택하세요</source>
        <translation>Select the text to translate first</translation>
    </message>
    <message>
        <source>보기</source>
        <translation>View</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>스페인어</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>영어</source>
        <translation>English</translation>
    </message>
    <message>
        <source>일본어</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>중국어</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>참조</source>
        <translation>References</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>표 도구</source>
        <translation>Table Tools</translation>
    </message>
    <message>
        <source>프랑스어</source>
        <translation>French</translation>
    </message>
    <message>
        <source>한국어</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>홈</source>
        <translation>Home</translation>
    </message>
</context>
<context>
    <name>BxRibbonDialogs</name>
    <message>
        <source>내보내기</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>AI 오류: </source>
        <translation>AI error: </translation>
    </message>
    <message>
        <source>AI 응답</source>
        <translation>AI Reply</translation>
    </message>
    <message>
        <source>PDF 내보내기</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>가져올 변경이 없습니다</source>
        <translation>No changes to import</translation>
    </message>
    <message>
        <source>그림 글머리표</source>
        <translation>Picture Bullet</translation>
    </message>
    <message>
        <source>그림 글머리표를 적용하지 못했습니다</source>
        <translation>Could not apply the picture bullet</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>메모 삭제</source>
        <translation>Delete Comment</translation>
    </message>
    <message>
        <source>문서</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>문서 병합 — 가져올 문서 선택</source>
        <translation>Merge Documents — Choose a Document to Merge In</translation>
    </message>
    <message>
        <source>문서 비교 — 비교할 문서 선택</source>
        <translation>Compare — Choose a Document to Compare With</translation>
    </message>
    <message>
        <source>문서 비교: 차이 %1건</source>
        <translation>Compare: %1 differences</translation>
    </message>
    <message>
        <source>문서 비교: 차이 없음</source>
        <translation>Compare: no differences</translation>
    </message>
    <message>
        <source>문서: %1</source>
        <translation>Document: %1</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 병합할 수 없습니다</source>
        <translation>The document is locked and cannot be merged</translation>
    </message>
    <message>
        <source>변경 %1건을 추적 변경으로 가져왔습니다</source>
        <translation>Imported %1 changes as tracked changes</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>상호 참조</source>
        <translation>Cross-reference</translation>
    </message>
    <message>
        <source>상호 참조: %1</source>
        <translation>Cross-reference: %1</translation>
    </message>
    <message>
        <source>색인 항목 표시</source>
        <translation>Mark Index Entry</translation>
    </message>
    <message>
        <source>색인에 추가할 용어를 입력하세요</source>
        <translation>Enter a term to add to the index</translation>
    </message>
    <message>
        <source>서식으로 저장했습니다: </source>
        <translation>Saved as template: </translation>
    </message>
    <message>
        <source>양식 데이터 내보내기</source>
        <translation>Export Form Data</translation>
    </message>
    <message>
        <source>양식 데이터를 내보내지 못했습니다</source>
        <translation>Could not export the form data</translation>
    </message>
    <message>
        <source>양식 데이터를 내보냈습니다</source>
        <translation>Form data exported</translation>
    </message>
    <message>
        <source>예: 한글 타이포그래피</source>
        <translation>e.g. Korean typography</translation>
    </message>
    <message>
        <source>이 메모를 지울까요? 되돌릴 수 없습니다.</source>
        <translation>Delete this comment? This cannot be undone.</translation>
    </message>
    <message>
        <source>이 항목을 목록에서 빼까요? 되돌릴 수 없습니다.</source>
        <translation>Remove this entry from the list? This cannot be undone.</translation>
    </message>
    <message>
        <source>이미지 삽입</source>
        <translation>Insert Image</translation>
    </message>
    <message>
        <source>이미지 파일</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>참고문헌 삭제</source>
        <translation>Delete Bibliography Entry</translation>
    </message>
    <message>
        <source>참조할 책갈피 선택</source>
        <translation>Select a bookmark to reference</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>클립보드에 복사됨</source>
        <translation>Copied to clipboard</translation>
    </message>
    <message>
        <source>편집이 제한된 문서라 쪽 테두리를 바꿀 수 없습니다</source>
        <translation>Editing is restricted, so the page borders cannot be changed</translation>
    </message>
    <message>
        <source>한자 변환</source>
        <translation>Hanja</translation>
    </message>
    <message>
        <source>한자 후보가 없습니다</source>
        <translation>No Hanja candidates</translation>
    </message>
    <message>
        <source>한자: %1</source>
        <translation>Hanja: %1</translation>
    </message>
    <message>
        <source>한자를 선택하세요</source>
        <translation>Select a Hanja character</translation>
    </message>
</context>
<context>
    <name>BxRibbonFileTab</name>
    <message>
        <source>PDF 내보내기</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>공유</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>내보내기</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>다른 이름</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>미리보기</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>배포용 문서는 복사할 수 없습니다</source>
        <translation>Documents in Distribution Mode cannot be copied</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New</translation>
    </message>
    <message>
        <source>서식</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>서식 저장</source>
        <translation>Save as Template</translation>
    </message>
    <message>
        <source>서식에서</source>
        <translation>From Template</translation>
    </message>
    <message>
        <source>서식에서 새 문서 만들기</source>
        <translation>Create a new document from a template</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>인쇄 미리보기</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>클립보드에 복사됨</source>
        <translation>Copied to clipboard</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>현재 문서를 서식으로 저장</source>
        <translation>Save the current document as a template</translation>
    </message>
</context>
<context>
    <name>BxRibbonGroup</name>
    <message>
        <source>대화 상자 열기</source>
        <translation>Dialog Launcher</translation>
    </message>
</context>
<context>
    <name>BxRibbonHomeTab</name>
    <message>
        <source>가운데 정렬</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>개요 수준 내림</source>
        <translation>Demote outline level</translation>
    </message>
    <message>
        <source>개요 수준 올림</source>
        <translation>Promote outline level</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>글꼴 색</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>글자 테두리</source>
        <translation>Character Border</translation>
    </message>
    <message>
        <source>기울임꼴</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>내어쓰기</source>
        <translation>Outdent</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>대소문자 바꾸기</source>
        <translation>Change Case</translation>
    </message>
    <message>
        <source>들여쓰기</source>
        <translation>Indent</translation>
    </message>
    <message>
        <source>문단</source>
        <translation>Paragraph</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>서식 복사</source>
        <translation>Format Painter</translation>
    </message>
    <message>
        <source>서식 지우기 (Ctrl+Space)</source>
        <translation>Clear Formatting (Ctrl+Space)</translation>
    </message>
    <message>
        <source>스타일</source>
        <translation>Styles</translation>
    </message>
    <message>
        <source>스타일 관리자</source>
        <translation>Manage Styles</translation>
    </message>
    <message>
        <source>스타일 편집 / 추가 / 삭제</source>
        <translation>Edit, add or delete styles</translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>아래 첨자</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>양쪽 정렬</source>
        <translation>Justify</translation>
    </message>
    <message>
        <source>오른쪽 정렬</source>
        <translation>Align Right</translation>
    </message>
    <message>
        <source>왼쪽 정렬</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>위 첨자</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>자간</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>잘라내기</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>장평</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>클립보드</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlight</translation>
    </message>
</context>
<context>
    <name>BxRibbonInsertTab</name>
    <message>
        <source>가로선</source>
        <translation>Horizontal Line</translation>
    </message>
    <message>
        <source>가로선 삽입</source>
        <translation>Insert Horizontal Line</translation>
    </message>
    <message>
        <source>각주</source>
        <translation>Footnote</translation>
    </message>
    <message>
        <source>각주/미주 삽입</source>
        <translation>Insert Footnote/Endnote</translation>
    </message>
    <message>
        <source>갱신할 상호참조 필드가 없습니다</source>
        <translation>No cross-reference fields to update</translation>
    </message>
    <message>
        <source>기타</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>단 나누기</source>
        <translation>Column Break</translation>
    </message>
    <message>
        <source>단 나누기 (다음 단으로)</source>
        <translation>Column break (continue in the next column)</translation>
    </message>
    <message>
        <source>도형</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>도형 삽입 (사각형/타원/선)</source>
        <translation>Insert a shape (rectangle/ellipse/line)</translation>
    </message>
    <message>
        <source>링크</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>목차</source>
        <translation>Table of Contents</translation>
    </message>
    <message>
        <source>목차 삽입</source>
        <translation>Insert Table of Contents</translation>
    </message>
    <message>
        <source>문단 첫 글자를 크게 (드롭캡)</source>
        <translation>Enlarge the first letter of the paragraph (drop cap)</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 책갈피를 넣을 수 없습니다</source>
        <translation>The document is locked, so a bookmark cannot be inserted</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 체크박스를 바꿀 수 없습니다</source>
        <translation>The document is locked, so the check box cannot be changed</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 필드를 갱신할 수 없습니다</source>
        <translation>The document is locked, so the fields cannot be updated</translation>
    </message>
    <message>
        <source>문자</source>
        <translation>Symbols</translation>
    </message>
    <message>
        <source>본문에 걸침</source>
        <translation>Dropped</translation>
    </message>
    <message>
        <source>상호참조 필드 갱신</source>
        <translation>Update cross-reference fields</translation>
    </message>
    <message>
        <source>수식</source>
        <translation>Equation</translation>
    </message>
    <message>
        <source>수식 삽입</source>
        <translation>Insert Equation</translation>
    </message>
    <message>
        <source>양식</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>양식 데이터</source>
        <translation>Form Data</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>여백에</source>
        <translation>In Margin</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>이미지 삽입</source>
        <translation>Insert Image</translation>
    </message>
    <message>
        <source>입력된 양식 값을 JSON·CSV로 내보내기</source>
        <translation>Export the entered form values as JSON or CSV</translation>
    </message>
    <message>
        <source>차트</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>차트 삽입 (막대/원)</source>
        <translation>Insert a chart (bar/pie)</translation>
    </message>
    <message>
        <source>참조</source>
        <translation>References</translation>
    </message>
    <message>
        <source>책갈피</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>책갈피 삽입</source>
        <translation>Insert Bookmark</translation>
    </message>
    <message>
        <source>책갈피가 추가되었습니다</source>
        <translation>Bookmark added</translation>
    </message>
    <message>
        <source>첫 글자 장식</source>
        <translation>Drop Cap</translation>
    </message>
    <message>
        <source>체크 토글</source>
        <translation>Toggle Check</translation>
    </message>
    <message>
        <source>체크박스</source>
        <translation>Check Box</translation>
    </message>
    <message>
        <source>체크박스 바로 뒤에 커서를 두고 눌러 주세요</source>
        <translation>Place the cursor right after a check box, then click this</translation>
    </message>
    <message>
        <source>체크박스 삽입</source>
        <translation>Insert Check Box</translation>
    </message>
    <message>
        <source>체크박스 토글</source>
        <translation>Toggle check box</translation>
    </message>
    <message>
        <source>커서 위치 이미지 크기 변경</source>
        <translation>Resize the image at the cursor</translation>
    </message>
    <message>
        <source>코드 블록</source>
        <translation>Code Block</translation>
    </message>
    <message>
        <source>코드 블록 삽입</source>
        <translation>Insert Code Block</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>텍스트 입력 필드 삽입</source>
        <translation>Insert Text Field</translation>
    </message>
    <message>
        <source>텍스트 필드</source>
        <translation>Text Field</translation>
    </message>
    <message>
        <source>특수 문자</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>특수 문자 삽입</source>
        <translation>Insert Symbol</translation>
    </message>
    <message>
        <source>페이지 나누기</source>
        <translation>Page Break</translation>
    </message>
    <message>
        <source>표</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>표 삽입</source>
        <translation>Insert Table</translation>
    </message>
    <message>
        <source>필드 %1개를 갱신했습니다</source>
        <translation>Updated %1 fields</translation>
    </message>
    <message>
        <source>필드 갱신</source>
        <translation>Update Fields</translation>
    </message>
    <message>
        <source>하이퍼링크 삽입</source>
        <translation>Insert Link</translation>
    </message>
</context>
<context>
    <name>BxRibbonPageTab</name>
    <message>
        <source>쪽 번호 넣기</source>
        <translation>Insert Page Number</translation>
    </message>
    <message>
        <source>전체 쪽 수 넣기</source>
        <translation>Insert Page Count</translation>
    </message>
    <message>
        <source>1, 2, 3 (아라비아 숫자)</source>
        <translation>1, 2, 3 (Arabic)</translation>
    </message>
    <message>
        <source>1단</source>
        <translation>1 Column</translation>
    </message>
    <message>
        <source>2단</source>
        <translation>2 Columns</translation>
    </message>
    <message>
        <source>3단</source>
        <translation>3 Columns</translation>
    </message>
    <message>
        <source>a, b, c (영문자)</source>
        <translation>a, b, c (Alpha)</translation>
    </message>
    <message>
        <source>i, ii, iii (로마 숫자)</source>
        <translation>i, ii, iii (Roman)</translation>
    </message>
    <message>
        <source>고급</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>글자 속성</source>
        <translation>Character format</translation>
    </message>
    <message>
        <source>글자 속성…</source>
        <translation>Character…</translation>
    </message>
    <message>
        <source>넓게</source>
        <translation>Wide</translation>
    </message>
    <message>
        <source>넓게 (50.8mm)</source>
        <translation>Wide (50.8mm)</translation>
    </message>
    <message>
        <source>다단</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>다단 설정</source>
        <translation>Set columns</translation>
    </message>
    <message>
        <source>단 간격</source>
        <translation>Column Spacing</translation>
    </message>
    <message>
        <source>머리글</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>머리글 편집</source>
        <translation>Edit Header</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>Header &amp; Footer</translation>
    </message>
    <message>
        <source>머리글이 추가되었습니다</source>
        <translation>Header added</translation>
    </message>
    <message>
        <source>문단 속성</source>
        <translation>Paragraph format</translation>
    </message>
    <message>
        <source>문단 속성…</source>
        <translation>Paragraph…</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 머리글을 넣을 수 없습니다</source>
        <translation>The document is locked, so a header cannot be inserted</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 바닥글을 넣을 수 없습니다</source>
        <translation>Cannot add a footer: the document is locked</translation>
    </message>
    <message>
        <source>바닥글</source>
        <translation>Footer</translation>
    </message>
    <message>
        <source>바닥글 편집</source>
        <translation>Edit footer</translation>
    </message>
    <message>
        <source>바닥글이 추가되었습니다</source>
        <translation>Footer added</translation>
    </message>
    <message>
        <source>방향</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>보통</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>세로/가로 방향</source>
        <translation>Portrait/Landscape</translation>
    </message>
    <message>
        <source>섹션 교대</source>
        <translation>Alternation</translation>
    </message>
    <message>
        <source>섹션 교대 설정 (첫 페이지/짝수 페이지/여백)</source>
        <translation>Section alternation settings (first page, even pages, margins)</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>여백</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>용지 크기</source>
        <translation>Paper Size</translation>
    </message>
    <message>
        <source>용지 크기 설정</source>
        <translation>Set paper size</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>워터마크 삽입</source>
        <translation>Insert Watermark</translation>
    </message>
    <message>
        <source>이미 머리글이 있습니다</source>
        <translation>The document already has a header</translation>
    </message>
    <message>
        <source>이미 바닥글이 있습니다</source>
        <translation>The document already has a footer</translation>
    </message>
    <message>
        <source>좁게</source>
        <translation>Narrow</translation>
    </message>
    <message>
        <source>좁게 (12.7mm)</source>
        <translation>Narrow (12.7mm)</translation>
    </message>
    <message>
        <source>쪽 번호</source>
        <translation>Page Number</translation>
    </message>
    <message>
        <source>쪽 번호 형식</source>
        <translation>Page number format</translation>
    </message>
    <message>
        <source>쪽이나 책갈피 등으로 이동</source>
        <translation>Go to a page, bookmark or other place</translation>
    </message>
    <message>
        <source>찾아가기…</source>
        <translation>Go To…</translation>
    </message>
    <message>
        <source>테두리</source>
        <translation>Borders</translation>
    </message>
    <message>
        <source>페이지 배경</source>
        <translation>Page Background</translation>
    </message>
    <message>
        <source>페이지 배경색 설정</source>
        <translation>Set page background color</translation>
    </message>
    <message>
        <source>페이지 색</source>
        <translation>Page Color</translation>
    </message>
    <message>
        <source>페이지 설정</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>페이지 설정 다이얼로그</source>
        <translation>Page Setup dialog</translation>
    </message>
    <message>
        <source>페이지 설정…</source>
        <translation>Page…</translation>
    </message>
    <message>
        <source>페이지 여백 설정</source>
        <translation>Set page margins</translation>
    </message>
    <message>
        <source>페이지 테두리 설정</source>
        <translation>Set page borders</translation>
    </message>
    <message>
        <source>표준 (25.4mm)</source>
        <translation>Normal (25.4mm)</translation>
    </message>
</context>
<context>
    <name>BxRibbonViewTab</name>
    <message>
        <source>개요 보기</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>격자</source>
        <translation>Gridlines</translation>
    </message>
    <message>
        <source>고대비</source>
        <translation>High Contrast</translation>
    </message>
    <message>
        <source>고대비 모드</source>
        <translation>High Contrast</translation>
    </message>
    <message>
        <source>그림</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>그림 표시 / 숨김 (자리와 쪽수는 그대로)</source>
        <translation>Show or hide pictures (their space and the page count stay the same)</translation>
    </message>
    <message>
        <source>눈금자 / 그리드 설정…</source>
        <translation>Ruler and gridline settings…</translation>
    </message>
    <message>
        <source>다크 모드</source>
        <translation>Dark Mode</translation>
    </message>
    <message>
        <source>댓글 패널 토글</source>
        <translation>Show or hide the comments panel</translation>
    </message>
    <message>
        <source>도구 모음을 접고 문서에 집중</source>
        <translation>Collapse the toolbars and focus on the document</translation>
    </message>
    <message>
        <source>맞춤 보기</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>문서 개요 패널 토글</source>
        <translation>Show or hide the document outline panel</translation>
    </message>
    <message>
        <source>문서 탭</source>
        <translation>Tab Bar</translation>
    </message>
    <message>
        <source>문서 탭 보이기 / 감추기</source>
        <translation>Show or hide the document tabs</translation>
    </message>
    <message>
        <source>변경 내용</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>변경 추적 패널 토글</source>
        <translation>Show or hide the Track Changes panel</translation>
    </message>
    <message>
        <source>보기 모드</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>상태 표시줄 보이기 / 감추기</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>상황 선</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>서식 패널</source>
        <translation>Formatting panel</translation>
    </message>
    <message>
        <source>여러 쪽</source>
        <translation>Multi-Page</translation>
    </message>
    <message>
        <source>여러 페이지 보기</source>
        <translation>Show multiple pages</translation>
    </message>
    <message>
        <source>여백 가이드</source>
        <translation>Margin guides</translation>
    </message>
    <message>
        <source>전체 화면</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>전체 화면으로 보기 / 돌아가기</source>
        <translation>Enter or exit full screen</translation>
    </message>
    <message>
        <source>조판 부호</source>
        <translation>Formatting marks</translation>
    </message>
    <message>
        <source>쪽 맞춤</source>
        <translation>Fit Page</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>페이지 폭에 맞춤</source>
        <translation>Fit to page width</translation>
    </message>
    <message>
        <source>포커스</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>폭 맞춤</source>
        <translation>Fit Width</translation>
    </message>
    <message>
        <source>표시</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>한 페이지 전체 보기</source>
        <translation>Show one whole page</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>확대/축소</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>확대/축소 초기화</source>
        <translation>Reset zoom</translation>
    </message>
</context>
<context>
    <name>BxFontComboBox</name>
    <message>
        <source>글꼴 검색</source>
        <translation>Font search</translation>
    </message>
    <message>
        <source>글꼴 검색...</source>
        <translation>Search fonts...</translation>
    </message>
    <message>
        <source>글꼴: </source>
        <translation>Font selection: </translation>
    </message>
    <message>
        <source>최근 사용</source>
        <translation>Recently Used</translation>
    </message>
    <message>
        <source>한국어 글꼴</source>
        <translation>Korean Fonts</translation>
    </message>
</context>
<context>
    <name>BxFontSizeComboBox</name>
    <message>
        <source>글꼴 작게</source>
        <translation>Shrink Font</translation>
    </message>
    <message>
        <source>글꼴 크게</source>
        <translation>Grow Font</translation>
    </message>
    <message>
        <source>글꼴 크기</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>글꼴 크기 목록</source>
        <translation>Font Size List</translation>
    </message>
    <message>
        <source>글꼴 크기: </source>
        <translation>Font size: </translation>
    </message>
</context>
<context>
    <name>BxColorButton</name>
    <message>
        <source>%1 고르기</source>
        <translation>Choose %1</translation>
    </message>
    <message>
        <source>사용자 지정 색상</source>
        <translation>Custom Color</translation>
    </message>
    <message>
        <source>사용자 지정 색상...</source>
        <translation>Custom Color...</translation>
    </message>
    <message>
        <source>색 %1</source>
        <translation>Color %1</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>No Color</translation>
    </message>
    <message>
        <source>자동</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>최근 사용 색</source>
        <translation>Recent Colors</translation>
    </message>
    <message>
        <source>최근 사용 색 %1</source>
        <translation>Recent color %1</translation>
    </message>
    <message>
        <source>표준 색</source>
        <translation>Standard Colors</translation>
    </message>
    <message>
        <source>형광펜 색</source>
        <translation>Highlight Colors</translation>
    </message>
    <message>
        <source>형광펜 색 %1</source>
        <translation>Highlight color %1</translation>
    </message>
</context>
<context>
    <name>BxBulletDropdown</name>
    <message>
        <source>%1 고르기</source>
        <translation>Choose %1</translation>
    </message>
    <message>
        <source>그림 글머리표...</source>
        <translation>Picture Bullet...</translation>
    </message>
    <message>
        <source>글머리 기호</source>
        <translation>Bullets</translation>
    </message>
    <message>
        <source>글머리 기호 / 번호 매기기</source>
        <translation>Bullets and Numbering</translation>
    </message>
    <message>
        <source>번호 매기기</source>
        <translation>Numbering</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>BxLineSpacingDropdown</name>
    <message>
        <source>%1 고르기</source>
        <translation>Choose %1</translation>
    </message>
    <message>
        <source>사용자 지정...</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>줄 간격</source>
        <translation>Line Spacing</translation>
    </message>
</context>
<context>
    <name>BxStyleGallery</name>
    <message>
        <source>'%1' 스타일이 이미 있습니다. 현재 서식으로 바꿀까요?</source>
        <translation>A style named '%1' already exists. Replace it with the current formatting?</translation>
    </message>
    <message>
        <source>다음 스타일</source>
        <translation>More Styles</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>본문</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>새 스타일 이름 입력</source>
        <translation>Enter a name for the new style</translation>
    </message>
    <message>
        <source>새 스타일 추가</source>
        <translation>New Style</translation>
    </message>
    <message>
        <source>스타일 덮어쓰기</source>
        <translation>Overwrite Style</translation>
    </message>
    <message>
        <source>스타일 삭제</source>
        <translation>Delete Style</translation>
    </message>
    <message>
        <source>스타일 이름:</source>
        <translation>Style Name:</translation>
    </message>
    <message>
        <source>스타일 추가</source>
        <translation>Add Style</translation>
    </message>
    <message>
        <source>이전 스타일</source>
        <translation>Previous Styles</translation>
    </message>
    <message>
        <source>인용</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>제목 1</source>
        <translation>Heading 1</translation>
    </message>
    <message>
        <source>제목 2</source>
        <translation>Heading 2</translation>
    </message>
    <message>
        <source>제목 3</source>
        <translation>Heading 3</translation>
    </message>
    <message>
        <source>코드</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>현재 서식으로 새 스타일 추가</source>
        <translation>Create a new style from the current formatting</translation>
    </message>
    <message>
        <source>현재 커서 위치의 서식이 새 스타일로 저장됩니다.</source>
        <translation>The formatting at the cursor will be saved as the new style.</translation>
    </message>
</context>
<context>
    <name>BxBibliographyDialog</name>
    <message>
        <source>참고문헌 / 인용</source>
        <translation>Bibliography and Citations</translation>
    </message>
    <message>
        <source>인용 스타일</source>
        <translation>Citation Style</translation>
    </message>
    <message>
        <source>BibTeX 붙여넣기 (선택)</source>
        <translation>Paste BibTeX (optional)</translation>
    </message>
    <message>
        <source>등록된 참고문헌</source>
        <translation>Added Sources</translation>
    </message>
    <message>
        <source>등록된 항목이 없습니다.</source>
        <translation>No sources added.</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>BxChartDialog</name>
    <message>
        <source>차트 삽입</source>
        <translation>Insert Chart</translation>
    </message>
    <message>
        <source>표 값을 읽을 수 없습니다.</source>
        <translation>Could not read the table values.</translation>
    </message>
    <message>
        <source>커서가 숫자 값이 든 표 안에 있어야 가져올 수 있습니다.</source>
        <translation>Place the cursor in a table that contains numbers to get its values.</translation>
    </message>
    <message>
        <source>차트 유형</source>
        <translation>Chart Type</translation>
    </message>
    <message>
        <source>막대 그래프</source>
        <translation>Bar Chart</translation>
    </message>
    <message>
        <source>원 그래프</source>
        <translation>Pie Chart</translation>
    </message>
    <message>
        <source>선형 그래프</source>
        <translation>Line Chart</translation>
    </message>
    <message>
        <source>영역 그래프</source>
        <translation>Area Chart</translation>
    </message>
    <message>
        <source>값 (쉼표로 구분)</source>
        <translation>Values (comma-separated)</translation>
    </message>
    <message>
        <source>차트 값</source>
        <translation>Chart values</translation>
    </message>
    <message>
        <source>항목 이름 (선택, 쉼표로 구분)</source>
        <translation>Category Names (optional, comma-separated)</translation>
    </message>
    <message>
        <source>예: 1월, 2월, 3월</source>
        <translation>e.g. Jan, Feb, Mar</translation>
    </message>
    <message>
        <source>차트 항목 이름</source>
        <translation>Chart category names</translation>
    </message>
    <message>
        <source>현재 표에서 값 가져오기</source>
        <translation>Get Values from Current Table</translation>
    </message>
</context>
<context>
    <name>BxCommentDialog</name>
    <message>
        <source>새 댓글</source>
        <translation>New Comment</translation>
    </message>
    <message>
        <source>댓글 수정</source>
        <translation>Edit Comment</translation>
    </message>
    <message>
        <source>내용</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>댓글 내용을 입력하세요…</source>
        <translation>Enter the comment...</translation>
    </message>
</context>
<context>
    <name>BxCommentListDialog</name>
    <message>
        <source>댓글 목록</source>
        <translation>Comment List</translation>
    </message>
    <message>
        <source>총 %1 개</source>
        <translation>%1 total</translation>
    </message>
    <message>
        <source>댓글 %1</source>
        <translation>Comment %1</translation>
    </message>
    <message>
        <source>(빈 댓글)</source>
        <translation>(Empty comment)</translation>
    </message>
    <message>
        <source>해결</source>
        <translation>Resolve</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxGridSettingsDialog</name>
    <message>
        <source>눈금자·그리드 설정</source>
        <translation>Ruler and Gridlines</translation>
    </message>
    <message>
        <source>눈금자 표시</source>
        <translation>Show Ruler</translation>
    </message>
    <message>
        <source>그리드 표시</source>
        <translation>Show Gridlines</translation>
    </message>
    <message>
        <source>그리드 간격 (pt)</source>
        <translation>Gridline Spacing (pt)</translation>
    </message>
    <message>
        <source>줄 번호 표시</source>
        <translation>Show Line Numbers</translation>
    </message>
    <message>
        <source>조판 부호 표시 (·→¶↵)</source>
        <translation>Show Formatting Marks (·→¶↵)</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxImageCropDialog</name>
    <message>
        <source>그림 자르기</source>
        <translation>Crop Picture</translation>
    </message>
    <message>
        <source>그림의 각 쪽에서 잘라 낼 만큼을 % 로 정합니다. 남는 부분은 지금 크기를 지킵니다.</source>
        <translation>Set how much to crop from each side of the picture, as a percentage. The part that remains keeps its current size.</translation>
    </message>
    <message>
        <source>커서 위치에 그림이 없습니다. 자를 그림을 클릭해 고른 뒤 다시 여세요.</source>
        <translation>There is no picture at the cursor. Click the picture to crop, then open this again.</translation>
    </message>
    <message>
        <source>왼쪽 (%)</source>
        <translation>Left (%)</translation>
    </message>
    <message>
        <source>오른쪽 (%)</source>
        <translation>Right (%)</translation>
    </message>
    <message>
        <source>위 (%)</source>
        <translation>Top (%)</translation>
    </message>
    <message>
        <source>아래 (%)</source>
        <translation>Bottom (%)</translation>
    </message>
    <message>
        <source>자를 수 없습니다 - 마주 보는 두 쪽의 합은 95% 보다 작아야 합니다.</source>
        <translation>Cannot crop - two opposite sides must add up to less than 95%.</translation>
    </message>
</context>
<context>
    <name>BxImageResizeDialog</name>
    <message>
        <source>이미지 크기</source>
        <translation>Image Size</translation>
    </message>
    <message>
        <source>커서 위치의 이미지 크기를 변경합니다.</source>
        <translation>Change the size of the image at the cursor.</translation>
    </message>
    <message>
        <source>커서 위치에 그림이 없습니다. 바꿀 그림을 클릭해 고른 뒤 다시 여세요.</source>
        <translation>There is no picture at the cursor. Click the picture to change, then open this again.</translation>
    </message>
    <message>
        <source>너비</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>높이</source>
        <translation>Height</translation>
    </message>
</context>
<context>
    <name>BxLinkDialog</name>
    <message>
        <source>링크 삽입</source>
        <translation>Insert Link</translation>
    </message>
    <message>
        <source>표시 텍스트</source>
        <translation>Text to Display</translation>
    </message>
    <message>
        <source>링크 텍스트를 입력하세요</source>
        <translation>Enter the link text</translation>
    </message>
</context>
<context>
    <name>BxMailMergeDialog</name>
    <message>
        <source>메일 병합</source>
        <translation>Mail Merge</translation>
    </message>
    <message>
        <source>%1개 레코드 로드됨</source>
        <translation>%1 records loaded</translation>
    </message>
    <message>
        <source>데이터를 불러오지 못했습니다.</source>
        <translation>Could not load the data.</translation>
    </message>
    <message>
        <source>%1개 문서로 병합·저장되었습니다.</source>
        <translation>%1 documents merged and saved.</translation>
    </message>
    <message>
        <source>병합에 실패했습니다 (데이터 또는 형식 확인).</source>
        <translation>Merge failed (check the data or the format).</translation>
    </message>
    <message>
        <source>파일 이름에 '/', '\', ':' 나 '..' 은 쓸 수 없습니다.</source>
        <translation>A file name cannot contain '/', '\', ':' or '..'.</translation>
    </message>
    <message>
        <source>'%1' 은(는) 시스템이 쓰는 이름이라 파일 이름으로 쓸 수 없습니다.</source>
        <translation>'%1' is a name the system reserves and cannot be a file name.</translation>
    </message>
    <message>
        <source>파일별 저장에 실패했습니다 (데이터 또는 형식 확인).</source>
        <translation>Could not save separate files (check the data or the format).</translation>
    </message>
    <message>
        <source>%1개 중 %2개만 저장됐습니다. 폴더에 쓸 수 있는지 확인해 주세요.</source>
        <translation>Only %2 of %1 were saved. Make sure you can write to the folder.</translation>
    </message>
    <message>
        <source>%1개 파일로 저장되었습니다.</source>
        <translation>%1 files saved.</translation>
    </message>
    <message>
        <source>CSV 데이터 원본 선택</source>
        <translation>Select CSV Data Source</translation>
    </message>
    <message>
        <source>CSV 파일</source>
        <translation>CSV files</translation>
    </message>
    <message>
        <source>병합 문서 저장</source>
        <translation>Save Merged Document</translation>
    </message>
    <message>
        <source>파일별 저장 폴더 선택</source>
        <translation>Select Folder for Separate Files</translation>
    </message>
    <message>
        <source>1. 데이터 원본 (CSV)</source>
        <translation>1. Data Source (CSV)</translation>
    </message>
    <message>
        <source>CSV 불러오기…</source>
        <translation>Load CSV…</translation>
    </message>
    <message>
        <source>%1개 레코드</source>
        <translation>%1 records</translation>
    </message>
    <message>
        <source>(없음)</source>
        <translation>(None)</translation>
    </message>
    <message>
        <source>2. 병합 필드 삽입</source>
        <translation>2. Insert Merge Fields</translation>
    </message>
    <message>
        <source>CSV를 먼저 불러오세요.</source>
        <translation>Load a CSV file first.</translation>
    </message>
    <message>
        <source>3. 병합 문서 생성</source>
        <translation>3. Create Merged Documents</translation>
    </message>
    <message>
        <source>한 문서로 병합 저장…</source>
        <translation>Merge into One Document…</translation>
    </message>
    <message>
        <source>파일 이름 (예: letter)</source>
        <translation>File name (e.g. letter)</translation>
    </message>
    <message>
        <source>파일 형식</source>
        <translation>File format</translation>
    </message>
    <message>
        <source>파일별로 저장…</source>
        <translation>Save as Separate Files…</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxMathDialog</name>
    <message>
        <source>분수</source>
        <translation>Fractions</translation>
    </message>
    <message>
        <source>합·적분</source>
        <translation>Sums &amp; Integrals</translation>
    </message>
    <message>
        <source>관계</source>
        <translation>Relations</translation>
    </message>
    <message>
        <source>연산</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>집합</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>그리스</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>Arrows</translation>
    </message>
    <message>
        <source>기타</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>수식 삽입</source>
        <translation>Insert Equation</translation>
    </message>
    <message>
        <source>미리보기</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>수식 미리보기</source>
        <translation>Equation preview</translation>
    </message>
    <message>
        <source>LaTeX를 입력하면 미리보기가 표시됩니다</source>
        <translation>Type LaTeX to see a preview</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
</context>
<context>
    <name>BxPageBackgroundDialog</name>
    <message>
        <source>페이지 배경</source>
        <translation>Page Color</translation>
    </message>
    <message>
        <source>배경색 프리셋</source>
        <translation>Preset Colors</translation>
    </message>
    <message>
        <source>쪽 배경색 %1</source>
        <translation>Page color %1</translation>
    </message>
    <message>
        <source>직접 입력 (#RRGGBB)</source>
        <translation>Custom Color (#RRGGBB)</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>초기화 (기본 색)</source>
        <translation>Reset (Default Color)</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxPageBorderDialog</name>
    <message>
        <source>쪽 테두리</source>
        <translation>Page Borders</translation>
    </message>
    <message>
        <source>테두리 색</source>
        <translation>Border Color</translation>
    </message>
    <message>
        <source>선 모양</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>실선</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>파선</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>점선</source>
        <translation>Dotted</translation>
    </message>
    <message>
        <source>이중선</source>
        <translation>Double</translation>
    </message>
    <message>
        <source>쪽 테두리 스타일</source>
        <translation>Page border style</translation>
    </message>
    <message>
        <source>굵기</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>쪽 테두리 두께</source>
        <translation>Page border width</translation>
    </message>
    <message>
        <source>색</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>쪽 테두리 색</source>
        <translation>Page border color</translation>
    </message>
    <message>
        <source>기준</source>
        <translation>Measure From</translation>
    </message>
    <message>
        <source>본문 기준</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>종이 기준</source>
        <translation>Edge of Page</translation>
    </message>
    <message>
        <source>쪽 테두리 기준</source>
        <translation>Page border measured from</translation>
    </message>
    <message>
        <source>간격 (pt)</source>
        <translation>Spacing (pt)</translation>
    </message>
    <message>
        <source>쪽 테두리 간격</source>
        <translation>Page border spacing</translation>
    </message>
</context>
<context>
    <name>BxPrivacyScanDialog</name>
    <message>
        <source>개인정보 검사</source>
        <translation>Privacy Scan</translation>
    </message>
    <message>
        <source>발견된 개인정보: %1건</source>
        <translation>Personal information found: %1</translation>
    </message>
    <message>
        <source>발견된 개인정보가 없습니다.</source>
        <translation>No personal information found.</translation>
    </message>
    <message>
        <source>모두 마스킹</source>
        <translation>Mask All</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxShapeDialog</name>
    <message>
        <source>도형 삽입</source>
        <translation>Insert Shape</translation>
    </message>
    <message>
        <source>도형 유형</source>
        <translation>Shape Type</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>타원</source>
        <translation>Oval</translation>
    </message>
    <message>
        <source>선</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>너비</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>높이</source>
        <translation>Height</translation>
    </message>
</context>
<context>
    <name>BxStatsDialog</name>
    <message>
        <source>문서 정보</source>
        <translation>Document Information</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>경로</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>단어</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>글자 (공백 포함)</source>
        <translation>Characters (with spaces)</translation>
    </message>
    <message>
        <source>글자 (공백 제외)</source>
        <translation>Characters (no spaces)</translation>
    </message>
    <message>
        <source>문단</source>
        <translation>Paragraphs</translation>
    </message>
    <message>
        <source>줄</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxStyleEditDialog</name>
    <message>
        <source>스타일 편집</source>
        <translation>Edit Styles</translation>
    </message>
    <message>
        <source>현재 스타일</source>
        <translation>Current Styles</translation>
    </message>
    <message>
        <source>스타일: %1</source>
        <translation>Style: %1</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>새 스타일 추가 (현재 서식 기반)</source>
        <translation>Add New Style (from Current Formatting)</translation>
    </message>
    <message>
        <source>스타일 이름</source>
        <translation>Style name</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxTableInsertPopup</name>
    <message>
        <source>표 삽입</source>
        <translation>Insert Table</translation>
    </message>
    <message>
        <source>%1 × %2 표</source>
        <translation>%1 × %2 Table</translation>
    </message>
    <message>
        <source>표 크기 고르기</source>
        <translation>Table size picker</translation>
    </message>
    <message>
        <source>%1행 × %2열</source>
        <translation>%1 rows by %2 columns</translation>
    </message>
    <message>
        <source>마우스를 올려 크기 고르기</source>
        <translation>Hover to choose dimensions</translation>
    </message>
</context>
<context>
    <name>BxTemplateDialog</name>
    <message>
        <source>서식으로 저장</source>
        <translation>Save as Template</translation>
    </message>
    <message>
        <source>서식에서 새 문서</source>
        <translation>New from Template</translation>
    </message>
    <message>
        <source>서식 이름</source>
        <translation>Template name</translation>
    </message>
    <message>
        <source>사용할 수 있는 서식이 없습니다. 문서를 열고 '서식으로 저장'을 누르면 여기에 생깁니다.</source>
        <translation>No templates available. Open a document and click 'Save as Template' to add one here.</translation>
    </message>
    <message>
        <source>서식 목록</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>Create</translation>
    </message>
</context>
<context>
    <name>BxVersionsDialog</name>
    <message>
        <source>문서 이력</source>
        <translation>Version History</translation>
    </message>
    <message>
        <source>이력 폴더에 쓸 수 없어 이력을 남기지 못했습니다</source>
        <translation>The version could not be kept: its folder beside the document cannot be written</translation>
    </message>
    <message>
        <source>문서를 먼저 저장해야 이력을 남길 수 있습니다</source>
        <translation>Save the document first to keep a version history</translation>
    </message>
    <message>
        <source>현재 상태를 이력에 저장했습니다</source>
        <translation>Saved the current state to the version history</translation>
    </message>
    <message>
        <source>이 버전으로 되돌렸습니다. 저장해야 파일에 반영됩니다</source>
        <translation>Restored this version. Save to apply it to the file</translation>
    </message>
    <message>
        <source>되돌리지 못했습니다</source>
        <translation>Could not restore this version</translation>
    </message>
    <message>
        <source>이 버전과 다른 문단 %1개</source>
        <translation>Paragraphs that differ from this version: %1</translation>
    </message>
    <message>
        <source>이 버전과 같습니다</source>
        <translation>Same as this version</translation>
    </message>
    <message>
        <source>이력에서 지우지 못했습니다. 이미 지워졌거나, 문서가 있는 폴더에 쓸 수 없습니다.</source>
        <translation>Could not delete the version. It is already gone, or the folder that contains the document cannot be written.</translation>
    </message>
    <message>
        <source>이력에서 지웠습니다</source>
        <translation>Deleted from the version history</translation>
    </message>
    <message>
        <source>이력 삭제</source>
        <translation>Delete Version</translation>
    </message>
    <message>
        <source>이 버전을 이력에서 지울까요? 지우면 이 버전으로 되돌릴 수 없습니다.</source>
        <translation>Delete this version from the history? You cannot go back to it afterwards.</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>이 버전의 이름 (선택)</source>
        <translation>Name of this version (optional)</translation>
    </message>
    <message>
        <source>현재 상태 저장</source>
        <translation>Save Current Version</translation>
    </message>
    <message>
        <source>저장된 이력</source>
        <translation>Saved Versions</translation>
    </message>
    <message>
        <source>(이름 없음)</source>
        <translation>(Unnamed)</translation>
    </message>
    <message>
        <source>아직 저장된 이력이 없습니다</source>
        <translation>No saved versions yet</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>현재와 비교</source>
        <translation>Compare with Current</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxWatermarkDialog</name>
    <message>
        <source>기밀</source>
        <translation>기밀</translation>
    </message>
    <message>
        <source>대외비</source>
        <translation>대외비</translation>
    </message>
    <message>
        <source>배포용</source>
        <translation>배포용</translation>
    </message>
    <message>
        <source>초안</source>
        <translation>초안</translation>
    </message>
    <message>
        <source>DRAFT</source>
        <translation>DRAFT</translation>
    </message>
    <message>
        <source>CONFIDENTIAL</source>
        <translation>CONFIDENTIAL</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>COPY</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>그림을 읽지 못했습니다. PNG, JPG, BMP 또는 SVG 그림 파일을 고르세요.</source>
        <translation>Could not read the picture. Choose a PNG, JPG, BMP or SVG picture file.</translation>
    </message>
    <message>
        <source>(없음)</source>
        <translation>(None)</translation>
    </message>
    <message>
        <source>(문서에 든 그림)</source>
        <translation>(Picture in the document)</translation>
    </message>
    <message>
        <source>워터마크 이미지 선택</source>
        <translation>Select Watermark Image</translation>
    </message>
    <message>
        <source>이미지 파일</source>
        <translation>Image files</translation>
    </message>
    <message>
        <source>문서 페이지에 대각선으로 표시될 텍스트</source>
        <translation>Text shown diagonally across each page of the document</translation>
    </message>
    <message>
        <source>예: 기밀</source>
        <translation>e.g. Confidential</translation>
    </message>
    <message>
        <source>자주 쓰는 문구</source>
        <translation>Common Phrases</translation>
    </message>
    <message>
        <source>이미지 워터마크</source>
        <translation>Image Watermark</translation>
    </message>
    <message>
        <source>이미지 선택…</source>
        <translation>Select Image…</translation>
    </message>
    <message>
        <source>제거</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>BxEditorView</name>
    <message>
        <source>%1개 항목은 열지 않았습니다: 이 프로그램이 읽는 내 컴퓨터의 문서만, 한 번에 %2개까지 엽니다</source>
        <translation>%1 items were not opened: only documents on this computer that the program reads are opened, at most %2 at a time</translation>
    </message>
    <message>
        <source>문서 편집 영역</source>
        <translation>Document editing area</translation>
    </message>
    <message>
        <source>여기에 입력을 시작하세요</source>
        <translation>Start typing here</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New</translation>
    </message>
    <message>
        <source>명령</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>여기에 파일을 드롭하세요</source>
        <translation>Drop files here</translation>
    </message>
</context>
<context>
    <name>BxMdEditorView</name>
    <message>
        <source>소스</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>미리보기 숨기기</source>
        <translation>Hide preview</translation>
    </message>
    <message>
        <source>미리보기 표시</source>
        <translation>Show preview</translation>
    </message>
    <message>
        <source>미리보기</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>BxRuler</name>
    <message>
        <source>왼쪽 여백</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>오른쪽 여백</source>
        <translation>Right margin</translation>
    </message>
    <message>
        <source>열 경계</source>
        <translation>Column boundary</translation>
    </message>
    <message>
        <source>첫 줄 들여쓰기</source>
        <translation>First line indent</translation>
    </message>
    <message>
        <source>왼쪽 들여쓰기</source>
        <translation>Left indent</translation>
    </message>
    <message>
        <source>오른쪽 들여쓰기</source>
        <translation>Right indent</translation>
    </message>
</context>
<context>
    <name>BxVerticalRuler</name>
    <message>
        <source>위쪽 여백</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>아래쪽 여백</source>
        <translation>Bottom margin</translation>
    </message>
</context>
<context>
    <name>BxContextMenu</name>
    <message>
        <source>사전에 추가</source>
        <translation>Add to Dictionary</translation>
    </message>
    <message>
        <source>잘라내기</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>골라 붙이기</source>
        <translation>Paste Special</translation>
    </message>
    <message>
        <source>일반 텍스트로</source>
        <translation>Keep Text Only</translation>
    </message>
    <message>
        <source>서식 유지</source>
        <translation>Keep Source Formatting</translation>
    </message>
    <message>
        <source>모두 선택</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>글꼴...</source>
        <translation>Font...</translation>
    </message>
    <message>
        <source>문단...</source>
        <translation>Paragraph...</translation>
    </message>
    <message>
        <source>댓글 추가</source>
        <translation>New Comment</translation>
    </message>
    <message>
        <source>새 댓글</source>
        <translation>New comment</translation>
    </message>
    <message>
        <source>표</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>위에 행 추가</source>
        <translation>Insert Row Above</translation>
    </message>
    <message>
        <source>아래에 행 추가</source>
        <translation>Insert Row Below</translation>
    </message>
    <message>
        <source>행 삭제</source>
        <translation>Delete Row</translation>
    </message>
    <message>
        <source>왼쪽에 열 추가</source>
        <translation>Insert Column Left</translation>
    </message>
    <message>
        <source>오른쪽에 열 추가</source>
        <translation>Insert Column Right</translation>
    </message>
    <message>
        <source>열 삭제</source>
        <translation>Delete Column</translation>
    </message>
    <message>
        <source>셀 병합</source>
        <translation>Merge Cells</translation>
    </message>
    <message>
        <source>합칠 칸을 두 칸 이상 끌어서 고른 뒤에 눌러 주세요</source>
        <translation>Drag to select two or more cells to merge, then try again</translation>
    </message>
    <message>
        <source>셀 병합 해제</source>
        <translation>Unmerge Cells</translation>
    </message>
    <message>
        <source>병합된 칸에서만 나눌 수 있습니다</source>
        <translation>Only merged cells can be unmerged</translation>
    </message>
    <message>
        <source>표 속성...</source>
        <translation>Table Properties...</translation>
    </message>
    <message>
        <source>셀 테두리...</source>
        <translation>Cell Borders...</translation>
    </message>
    <message>
        <source>표를 텍스트로</source>
        <translation>Convert Table to Text</translation>
    </message>
</context>
<context>
    <name>BxFloatingToolbar</name>
    <message>
        <source>굵게</source>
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
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>글자 색</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>링크</source>
        <translation>Link</translation>
    </message>
</context>
<context>
    <name>BxCommandPalette</name>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>PDF로 내보내기</source>
        <translation>Export as PDF</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>잘라내기</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>기울임꼴</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>보기</source>
        <translation>View</translation>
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
        <source>전체 화면</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>brixo Pennix 정보</source>
        <translation>About brixo Pennix</translation>
    </message>
    <message>
        <source>업데이트 확인</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>그림 삽입</source>
        <translation>Insert Picture</translation>
    </message>
    <message>
        <source>표 삽입</source>
        <translation>Insert Table</translation>
    </message>
    <message>
        <source>링크 삽입</source>
        <translation>Insert Link</translation>
    </message>
    <message>
        <source>수식 삽입</source>
        <translation>Insert Equation</translation>
    </message>
    <message>
        <source>참조</source>
        <translation>References</translation>
    </message>
    <message>
        <source>목차 삽입</source>
        <translation>Insert Table of Contents</translation>
    </message>
    <message>
        <source>각주 삽입</source>
        <translation>Insert Footnote</translation>
    </message>
    <message>
        <source>미주 삽입</source>
        <translation>Insert Endnote</translation>
    </message>
    <message>
        <source>캡션 삽입</source>
        <translation>Insert Caption</translation>
    </message>
    <message>
        <source>책갈피 삽입</source>
        <translation>Insert Bookmark</translation>
    </message>
    <message>
        <source>검토</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>변경 추적 전환</source>
        <translation>Toggle Track Changes</translation>
    </message>
    <message>
        <source>새 댓글</source>
        <translation>New Comment</translation>
    </message>
    <message>
        <source>댓글 목록</source>
        <translation>Comment List</translation>
    </message>
    <message>
        <source>모든 변경 승인</source>
        <translation>Accept All Changes</translation>
    </message>
    <message>
        <source>문서 정보</source>
        <translation>Document Info</translation>
    </message>
    <message>
        <source>디자인</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>다크 테마</source>
        <translation>Dark Theme</translation>
    </message>
    <message>
        <source>라이트 테마</source>
        <translation>Light Theme</translation>
    </message>
    <message>
        <source>고대비 테마</source>
        <translation>High Contrast Theme</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>페이지 설정</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>글자 속성</source>
        <translation>Character Format</translation>
    </message>
    <message>
        <source>문단 속성</source>
        <translation>Paragraph Format</translation>
    </message>
    <message>
        <source>찾아가기</source>
        <translation>Go To</translation>
    </message>
    <message>
        <source>특수 문자</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>명령어 검색...</source>
        <translation>Search commands...</translation>
    </message>
    <message>
        <source>명령 검색</source>
        <translation>Command search</translation>
    </message>
    <message>
        <source>개 명령어</source>
        <translation> commands</translation>
    </message>
    <message>
        <source>이동</source>
        <translation>Navigate</translation>
    </message>
    <message>
        <source>실행</source>
        <translation>Run</translation>
    </message>
</context>
<context>
    <name>BxDocumentTabBar</name>
    <message>
        <source>제목 없음</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>수정됨</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>수정 안 됨</source>
        <translation>Unmodified</translation>
    </message>
    <message>
        <source>탭 닫기: %1</source>
        <translation>Close tab: %1</translation>
    </message>
    <message>
        <source>탭 닫기 (수정됨): %1</source>
        <translation>Close tab (modified): %1</translation>
    </message>
    <message>
        <source>새 탭</source>
        <translation>New tab</translation>
    </message>
</context>
<context>
    <name>BxStatusBar</name>
    <message>
        <source>한국어</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>표 셀 %1×%2</source>
        <translation>Table cell %1×%2</translation>
    </message>
    <message>
        <source>표 셀</source>
        <translation>Table cell</translation>
    </message>
    <message>
        <source>페이지 %1/%2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>단어 %1</source>
        <translation>Words: %1</translation>
    </message>
    <message>
        <source>글자 %1</source>
        <translation>Characters: %1</translation>
    </message>
    <message>
        <source>변경 추적</source>
        <translation>Track Changes</translation>
    </message>
    <message>
        <source>읽기 전용</source>
        <translation>Read-Only</translation>
    </message>
    <message>
        <source>언어: </source>
        <translation>Language: </translation>
    </message>
    <message>
        <source>인코딩: </source>
        <translation>Encoding: </translation>
    </message>
    <message>
        <source>포커스</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>도구 모음 다시 보기</source>
        <translation>Show the toolbars again</translation>
    </message>
    <message>
        <source>도구 모음을 접고 문서에 집중</source>
        <translation>Collapse the toolbars and focus on the document</translation>
    </message>
    <message>
        <source>포커스 모드</source>
        <translation>Focus Mode</translation>
    </message>
    <message>
        <source>창 모드</source>
        <translation>Windowed</translation>
    </message>
    <message>
        <source>전체 화면</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>창 모드로 돌아가기</source>
        <translation>Return to windowed mode</translation>
    </message>
    <message>
        <source>전체 화면으로 보기</source>
        <translation>View in full screen</translation>
    </message>
    <message>
        <source>폭맞춤</source>
        <translation>Fit Width</translation>
    </message>
    <message>
        <source>페이지 폭을 창에 맞춤</source>
        <translation>Fit the page width to the window</translation>
    </message>
    <message>
        <source>폭 맞춤</source>
        <translation>Fit Width</translation>
    </message>
    <message>
        <source>쪽맞춤</source>
        <translation>Fit Page</translation>
    </message>
    <message>
        <source>한 쪽 전체를 창에 맞춤</source>
        <translation>Fit the whole page in the window</translation>
    </message>
    <message>
        <source>쪽 맞춤</source>
        <translation>Fit Page</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>확대/축소: </source>
        <translation>Zoom: </translation>
    </message>
    <message>
        <source>확대</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>클릭하여 100%로 초기화</source>
        <translation>Click to reset to 100%</translation>
    </message>
</context>
<context>
    <name>BxFindReplaceBar</name>
    <message>
        <source>%1개 바꿈</source>
        <translation>%1 replaced</translation>
    </message>
    <message>
        <source>결과 없음</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>찾기...</source>
        <translation>Find...</translation>
    </message>
    <message>
        <source>찾을 내용</source>
        <translation>Search text</translation>
    </message>
    <message>
        <source>대소문자 구분</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>정규식</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>전체 단어</source>
        <translation>Whole words only</translation>
    </message>
    <message>
        <source>서식 필터</source>
        <translation>Format Filter</translation>
    </message>
    <message>
        <source>굵게만</source>
        <translation>Bold only</translation>
    </message>
    <message>
        <source>기울임만</source>
        <translation>Italic only</translation>
    </message>
    <message>
        <source>필터 초기화</source>
        <translation>Clear Filter</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>이전 찾기</source>
        <translation>Previous match</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>다음 찾기</source>
        <translation>Next match</translation>
    </message>
    <message>
        <source>찾기 닫기</source>
        <translation>Close search</translation>
    </message>
    <message>
        <source>바꾸기...</source>
        <translation>Replace with...</translation>
    </message>
    <message>
        <source>바꿀 내용</source>
        <translation>Replace text</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>모두 바꾸기</source>
        <translation>Replace All</translation>
    </message>
</context>
<context>
    <name>BxAboutDialog</name>
    <message>
        <source>© 2026 brixo. 모든 권리 보유.</source>
        <translation>© 2026 brixo. All rights reserved.</translation>
    </message>
    <message>
        <source>brixo Pennix 정보</source>
        <translation>About brixo Pennix</translation>
    </message>
    <message>
        <source>열 수 없습니다: %1</source>
        <translation>Could not open: %1</translation>
    </message>
    <message>
        <source>%1 파일을 찾지 못했습니다</source>
        <translation>Could not find the file %1</translation>
    </message>
    <message>
        <source>버전 %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>HWPX, DOCX, Markdown, PDF 를 위한 크로스 플랫폼 문서 편집기입니다.</source>
        <translation>Cross-platform document editor for HWPX, DOCX, Markdown, and PDF.</translation>
    </message>
    <message>
        <source>Qt 버전:</source>
        <translation>Qt Version:</translation>
    </message>
    <message>
        <source>플랫폼:</source>
        <translation>Platform:</translation>
    </message>
    <message>
        <source>제품 라이선스</source>
        <translation>License</translation>
    </message>
    <message>
        <source>오픈소스 고지</source>
        <translation>Third-Party Notices</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BxCellBorderDialog</name>
    <message>
        <source>셀 테두리/배경</source>
        <translation>Cell Borders and Background</translation>
    </message>
    <message>
        <source>테두리 색상</source>
        <translation>Border Color</translation>
    </message>
    <message>
        <source>배경 색상</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>테두리 스타일</source>
        <translation>Border Style</translation>
    </message>
    <message>
        <source>스타일</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>실선</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>파선</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>점선</source>
        <translation>Dotted</translation>
    </message>
    <message>
        <source>이중선</source>
        <translation>Double</translation>
    </message>
    <message>
        <source>두께</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>테두리 두께</source>
        <translation>Border width</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>적용 범위</source>
        <translation>Apply To</translation>
    </message>
    <message>
        <source>위쪽</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>아래쪽</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>셀</source>
        <translation>Cell</translation>
    </message>
    <message>
        <source>모든 테두리</source>
        <translation>All Borders</translation>
    </message>
    <message>
        <source>테두리 없음</source>
        <translation>No Border</translation>
    </message>
    <message>
        <source>셀 배경</source>
        <translation>Cell Background</translation>
    </message>
    <message>
        <source>배경색</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>셀 배경 색</source>
        <translation>Cell background color</translation>
    </message>
</context>
<context>
    <name>BxCharFormatDialog</name>
    <message>
        <source>글자 모양</source>
        <translation>Character Format</translation>
    </message>
    <message>
        <source>글자 색상</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>강조 색상</source>
        <translation>Highlight Color</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>글꼴 크기</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>스타일</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>기울임꼴</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>아래 첨자</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>위 첨자</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>글자 색</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>강조 색</source>
        <translation>Highlight Color</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>자간</source>
        <translation>Character Spacing</translation>
    </message>
    <message>
        <source>장평</source>
        <translation>Char Width</translation>
    </message>
    <message>
        <source>미리보기</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>BxColorSwatchButton</name>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>BxCommentPanel</name>
    <message>
        <source>열린 문서가 없어 댓글을 고칠 수 없습니다</source>
        <translation>No document is open, so the comment cannot be changed</translation>
    </message>
    <message>
        <source>편집 제한이 걸려 있어 댓글을 고칠 수 없습니다</source>
        <translation>Editing is restricted, so the comment cannot be changed</translation>
    </message>
    <message>
        <source>댓글을 추가하지 못했습니다</source>
        <translation>Could not add the comment</translation>
    </message>
    <message>
        <source>지우려던 댓글이 이미 없습니다</source>
        <translation>The comment to delete no longer exists</translation>
    </message>
    <message>
        <source>댓글 삭제</source>
        <translation>Delete Comment</translation>
    </message>
    <message>
        <source>이 댓글을 삭제할까요? 삭제한 댓글은 되돌릴 수 없습니다.

%1</source>
        <translation>Delete this comment? A deleted comment cannot be restored.

%1</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>댓글</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>패널 닫기</source>
        <translation>Close panel</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>재개</source>
        <translation>Reopen</translation>
    </message>
    <message>
        <source>해결</source>
        <translation>Resolve</translation>
    </message>
    <message>
        <source>수정</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>댓글이 없습니다</source>
        <translation>No comments</translation>
    </message>
    <message>
        <source>텍스트를 선택하고
아래에서 댓글을 추가하세요</source>
        <translation>Select text and add
a comment below</translation>
    </message>
    <message>
        <source>댓글 입력...</source>
        <translation>Type a comment...</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>BxConsentDialog</name>
    <message>
        <source>약관 및 개인정보 처리</source>
        <translation>Terms and Privacy</translation>
    </message>
    <message>
        <source>brixo Pennix를 사용하시려면 약관과 개인정보 처리 방침에 동의해 주세요.</source>
        <translation>To use brixo Pennix, please agree to the Terms of Use and the Privacy Policy.</translation>
    </message>
    <message>
        <source>버전 </source>
        <translation>Version </translation>
    </message>
    <message>
        <source> · 발효 </source>
        <translation> · Effective </translation>
    </message>
    <message>
        <source> · 문의 </source>
        <translation> · Contact </translation>
    </message>
    <message>
        <source>★ 소프트웨어 사용 약관에 동의합니다. (필수)</source>
        <translation>★ I agree to the Software Terms of Use. (Required)</translation>
    </message>
    <message>
        <source>약관 전문 보기</source>
        <translation>View Full Terms</translation>
    </message>
    <message>
        <source>★ 개인정보 처리 방침에 동의합니다. (필수)</source>
        <translation>★ I agree to the Privacy Policy. (Required)</translation>
    </message>
    <message>
        <source>처리방침 전문 보기</source>
        <translation>View Full Privacy Policy</translation>
    </message>
    <message>
        <source>익명 사용 통계 수집에 동의 (선택)</source>
        <translation>I agree to the collection of anonymous usage statistics (optional)</translation>
    </message>
    <message>
        <source>마케팅 정보 수신에 동의 (선택)</source>
        <translation>I agree to receive marketing information (optional)</translation>
    </message>
    <message>
        <source>마케팅 동의는 약관 동의와 별도입니다. 나중에 설정에서 변경 가능합니다.</source>
        <translation>Marketing consent is separate from agreeing to the terms. You can change it later in Settings.</translation>
    </message>
    <message>
        <source>동의하지 않고 종료</source>
        <translation>Decline and Exit</translation>
    </message>
    <message>
        <source>동의하고 계속</source>
        <translation>Agree and Continue</translation>
    </message>
</context>
<context>
    <name>BxExtendedPreviewWindow</name>
    <message>
        <source>먼저 문서를 여세요.</source>
        <translation>Open a document first.</translation>
    </message>
    <message>
        <source>렌더러 경로가 설정되지 않았습니다.</source>
        <translation>The renderer path is not set.</translation>
    </message>
    <message>
        <source>렌더링 중…</source>
        <translation>Rendering…</translation>
    </message>
    <message>
        <source>Phase B 렌더 미리보기 — </source>
        <translation>Phase B Render Preview — </translation>
    </message>
    <message>
        <source>(문서 없음)</source>
        <translation>(no document)</translation>
    </message>
    <message>
        <source>오류: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>페이지 %1개 — BxExtendedDocument 엔진</source>
        <translation>%1 pages — BxExtendedDocument engine</translation>
    </message>
    <message>
        <source>다시 렌더</source>
        <translation>Render Again</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxFootnoteDialog</name>
    <message>
        <source>각주/미주 삽입</source>
        <translation>Insert Footnote/Endnote</translation>
    </message>
    <message>
        <source>읽기 전용이거나 양식 모드인 문서에는 각주를 넣을 수 없습니다.</source>
        <translation>A footnote cannot be inserted into a read-only document or in Form Mode.</translation>
    </message>
    <message>
        <source>읽기 전용이거나 양식 모드인 문서에는 미주를 넣을 수 없습니다.</source>
        <translation>An endnote cannot be inserted into a read-only document or in Form Mode.</translation>
    </message>
    <message>
        <source>각주를 이 위치에 넣지 못했습니다.</source>
        <translation>Could not insert a footnote at this position.</translation>
    </message>
    <message>
        <source>미주를 이 위치에 넣지 못했습니다.</source>
        <translation>Could not insert an endnote at this position.</translation>
    </message>
    <message>
        <source>각주 (페이지 하단)</source>
        <translation>Footnote (bottom of page)</translation>
    </message>
    <message>
        <source>미주 (문서 끝)</source>
        <translation>Endnote (end of document)</translation>
    </message>
    <message>
        <source>내용:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>각주 내용을 입력하세요</source>
        <translation>Enter the footnote text</translation>
    </message>
    <message>
        <source>미주 내용을 입력하세요</source>
        <translation>Enter the endnote text</translation>
    </message>
    <message>
        <source>각주 삽입</source>
        <translation>Insert Footnote</translation>
    </message>
    <message>
        <source>미주 삽입</source>
        <translation>Insert Endnote</translation>
    </message>
</context>
<context>
    <name>BxFormatPanel</name>
    <message>
        <source>제목 1</source>
        <translation>Heading 1</translation>
    </message>
    <message>
        <source>제목 2</source>
        <translation>Heading 2</translation>
    </message>
    <message>
        <source>제목 3</source>
        <translation>Heading 3</translation>
    </message>
    <message>
        <source>제목 4</source>
        <translation>Heading 4</translation>
    </message>
    <message>
        <source>제목 5</source>
        <translation>Heading 5</translation>
    </message>
    <message>
        <source>제목 6</source>
        <translation>Heading 6</translation>
    </message>
    <message>
        <source>본문</source>
        <translation>Body</translation>
    </message>
    <message>
        <source>인용</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>코드</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>스타일</source>
        <translation>Styles</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>자간</source>
        <translation>Character Spacing</translation>
    </message>
    <message>
        <source>장평</source>
        <translation>Char Width</translation>
    </message>
    <message>
        <source>문단</source>
        <translation>Paragraph</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>Alignment</translation>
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
        <source>줄 간격</source>
        <translation>Line Spacing</translation>
    </message>
    <message>
        <source>문단 앞</source>
        <translation>Space Before</translation>
    </message>
    <message>
        <source>문단 뒤</source>
        <translation>Space After</translation>
    </message>
    <message>
        <source>들여쓰기</source>
        <translation>Indent</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>첫 줄</source>
        <translation>First Line</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>용지 크기</source>
        <translation>Paper Size</translation>
    </message>
    <message>
        <source>위쪽 여백</source>
        <translation>Top Margin</translation>
    </message>
    <message>
        <source>아래쪽 여백</source>
        <translation>Bottom Margin</translation>
    </message>
    <message>
        <source>왼쪽 여백</source>
        <translation>Left Margin</translation>
    </message>
    <message>
        <source>오른쪽 여백</source>
        <translation>Right Margin</translation>
    </message>
    <message>
        <source>방향</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>가로</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>세로</source>
        <translation>Portrait</translation>
    </message>
</context>
<context>
    <name>BxGoToDialog</name>
    <message>
        <source>찾아가기</source>
        <translation>Go To</translation>
    </message>
    <message>
        <source>표 번호</source>
        <translation>Table Number</translation>
    </message>
    <message>
        <source>그림 번호</source>
        <translation>Picture Number</translation>
    </message>
    <message>
        <source>책갈피 이름</source>
        <translation>Bookmark Name</translation>
    </message>
    <message>
        <source>제목 번호</source>
        <translation>Heading Number</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>Page Number</translation>
    </message>
    <message>
        <source>전체 %1 페이지 중 %2 페이지로 이동합니다.</source>
        <translation>Go to page %2 of %1.</translation>
    </message>
    <message>
        <source>문서에 표가 없습니다.</source>
        <translation>The document has no tables.</translation>
    </message>
    <message>
        <source>전체 %1개 표 중 %2번째 표로 이동합니다.</source>
        <translation>Go to table %2 of %1.</translation>
    </message>
    <message>
        <source>문서에 그림이 없습니다.</source>
        <translation>The document has no pictures.</translation>
    </message>
    <message>
        <source>전체 %1개 그림 중 %2번째 그림으로 이동합니다.</source>
        <translation>Go to picture %2 of %1.</translation>
    </message>
    <message>
        <source>저장된 책갈피가 없습니다.</source>
        <translation>There are no saved bookmarks.</translation>
    </message>
    <message>
        <source>선택한 책갈피로 이동합니다.</source>
        <translation>Go to the selected bookmark.</translation>
    </message>
    <message>
        <source>문서에 제목이 없습니다.</source>
        <translation>The document has no headings.</translation>
    </message>
    <message>
        <source>전체 %1개 제목 중 %2번째 제목으로 이동합니다.</source>
        <translation>Go to heading %2 of %1.</translation>
    </message>
    <message>
        <source>이동 대상</source>
        <translation>Go to What</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>표</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>그림</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>책갈피</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>이동</source>
        <translation>Go To</translation>
    </message>
</context>
<context>
    <name>BxOutlinePanel</name>
    <message>
        <source>문서 개요</source>
        <translation>Document Outline</translation>
    </message>
    <message>
        <source>개요 새로고침</source>
        <translation>Refresh outline</translation>
    </message>
    <message>
        <source>패널 닫기</source>
        <translation>Close pane</translation>
    </message>
    <message>
        <source>%1개 제목</source>
        <translation>%1 headings</translation>
    </message>
    <message>
        <source>제목이 없습니다</source>
        <translation>No headings</translation>
    </message>
    <message>
        <source>제목 1~3 스타일을
적용하면 여기에 표시됩니다</source>
        <translation>Apply the Heading 1-3 styles
to see headings here</translation>
    </message>
</context>
<context>
    <name>BxPageSetupDialog</name>
    <message>
        <source>편집 용지</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>용지 종류</source>
        <translation>Paper Size</translation>
    </message>
    <message>
        <source>사용자 정의</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>용지 방향</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>세로</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>가로</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>여백 (mm)</source>
        <translation>Margins (mm)</translation>
    </message>
    <message>
        <source>위</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>위쪽 여백</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>아래</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>아래쪽 여백</source>
        <translation>Bottom margin</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>왼쪽 여백</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>오른쪽 여백</source>
        <translation>Right margin</translation>
    </message>
    <message>
        <source>미리보기</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>BxParaFormatDialog</name>
    <message>
        <source>문단 모양</source>
        <translation>Paragraph Format</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>양쪽</source>
        <translation>Justify</translation>
    </message>
    <message>
        <source>들여쓰기</source>
        <translation>Indent</translation>
    </message>
    <message>
        <source>왼쪽 여백 (pt)</source>
        <translation>Left Indent (pt)</translation>
    </message>
    <message>
        <source>왼쪽 들여쓰기</source>
        <translation>Left indent</translation>
    </message>
    <message>
        <source>오른쪽 여백 (pt)</source>
        <translation>Right Indent (pt)</translation>
    </message>
    <message>
        <source>오른쪽 들여쓰기</source>
        <translation>Right indent</translation>
    </message>
    <message>
        <source>첫 줄 들여쓰기 (pt)</source>
        <translation>First Line Indent (pt)</translation>
    </message>
    <message>
        <source>첫 줄 들여쓰기</source>
        <translation>First line indent</translation>
    </message>
    <message>
        <source>간격</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>문단 앞 간격 (pt)</source>
        <translation>Space Before (pt)</translation>
    </message>
    <message>
        <source>문단 앞 간격</source>
        <translation>Space before paragraph</translation>
    </message>
    <message>
        <source>문단 뒤 간격 (pt)</source>
        <translation>Space After (pt)</translation>
    </message>
    <message>
        <source>문단 뒤 간격</source>
        <translation>Space after paragraph</translation>
    </message>
    <message>
        <source>줄 간격</source>
        <translation>Line Spacing</translation>
    </message>
    <message>
        <source>줄 간격 (%)</source>
        <translation>Line Spacing (%)</translation>
    </message>
</context>
<context>
    <name>BxPrintPreviewDialog</name>
    <message>
        <source>인쇄 미리보기</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BxReviewPanel</name>
    <message>
        <source>삽입</source>
        <translation>Inserted</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>서식</source>
        <translation>Formatted</translation>
    </message>
    <message>
        <source>변경 추적</source>
        <translation>Track Changes</translation>
    </message>
    <message>
        <source>패널 닫기</source>
        <translation>Close panel</translation>
    </message>
    <message>
        <source>%1개 변경</source>
        <translation>Changes: %1</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>변경 사항이 없습니다</source>
        <translation>No changes</translation>
    </message>
    <message>
        <source>변경 추적을 켜면
수정 내용이 여기에 표시됩니다</source>
        <translation>Turn on Track Changes and
your edits will appear here</translation>
    </message>
    <message>
        <source>모두 수락</source>
        <translation>Accept All</translation>
    </message>
    <message>
        <source>모두 거부</source>
        <translation>Reject All</translation>
    </message>
</context>
<context>
    <name>BxSectionAlternationDialog</name>
    <message>
        <source>섹션 교대 설정</source>
        <translation>Section Alternation</translation>
    </message>
    <message>
        <source>첫 페이지 설정</source>
        <translation>First Page</translation>
    </message>
    <message>
        <source>첫 페이지 헤더 다르게 표시</source>
        <translation>Different header on the first page</translation>
    </message>
    <message>
        <source>첫 페이지 머리글</source>
        <translation>First page header</translation>
    </message>
    <message>
        <source>첫 페이지 푸터 다르게 표시</source>
        <translation>Different footer on the first page</translation>
    </message>
    <message>
        <source>첫 페이지 바닥글</source>
        <translation>First page footer</translation>
    </message>
    <message>
        <source>짝수 페이지 설정</source>
        <translation>Even Pages</translation>
    </message>
    <message>
        <source>짝수 페이지 헤더 다르게 표시</source>
        <translation>Different header on even pages</translation>
    </message>
    <message>
        <source>짝수 페이지 머리글</source>
        <translation>Even page header</translation>
    </message>
    <message>
        <source>짝수 페이지 푸터 다르게 표시</source>
        <translation>Different footer on even pages</translation>
    </message>
    <message>
        <source>짝수 페이지 바닥글</source>
        <translation>Even page footer</translation>
    </message>
    <message>
        <source>페이지 여백</source>
        <translation>Page Margins</translation>
    </message>
    <message>
        <source>좌우 여백 대칭 (양면 인쇄용)</source>
        <translation>Mirror left and right margins (for double-sided printing)</translation>
    </message>
</context>
<context>
    <name>BxSettingsDialog</name>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>일반</source>
        <translation>General</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>단축키</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>다크</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>라이트</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>고대비</source>
        <translation>High Contrast</translation>
    </message>
    <message>
        <source>언어</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>자동 저장</source>
        <translation>AutoSave</translation>
    </message>
    <message>
        <source>기본 글꼴</source>
        <translation>Default Font</translation>
    </message>
    <message>
        <source>글꼴 크기</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>줄 간격</source>
        <translation>Line Spacing</translation>
    </message>
    <message>
        <source>눈금자 표시</source>
        <translation>Rulers</translation>
    </message>
    <message>
        <source>편집 기호 표시</source>
        <translation>Formatting Marks</translation>
    </message>
    <message>
        <source>번역·요약은 Gemini 를 씁니다. 키를 넣지 않으면 그 두 버튼은 동작하지 않습니다.</source>
        <translation>Translate and Summarize use Gemini. Without a key, those two buttons do not work.</translation>
    </message>
    <message>
        <source>Gemini API 키</source>
        <translation>Gemini API Key</translation>
    </message>
    <message>
        <source>선택한 글이 Google 로 전송됩니다. 기밀 문서에는 쓰지 마십시오.</source>
        <translation>The selected text is sent to Google. Do not use this with confidential documents.</translation>
    </message>
    <message>
        <source>키보드 단축키 프리셋</source>
        <translation>Keyboard Shortcut Preset</translation>
    </message>
    <message>
        <source>한컴오피스 또는 Microsoft Office 스타일의 단축키를 선택합니다.</source>
        <translation>Choose Hancom Office or Microsoft Office style shortcuts.</translation>
    </message>
    <message>
        <source>brixo 스타일 (권장)</source>
        <translation>brixo style (recommended)</translation>
    </message>
    <message>
        <source>한컴오피스 스타일</source>
        <translation>Hancom Office style</translation>
    </message>
    <message>
        <source>Microsoft Office 스타일</source>
        <translation>Microsoft Office style</translation>
    </message>
    <message>
        <source>선택한 프리셋의 단축키</source>
        <translation>Shortcuts in the selected preset</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>BxSpecialCharDialog</name>
    <message>
        <source>기호</source>
        <translation>Symbols</translation>
    </message>
    <message>
        <source>수학</source>
        <translation>Math</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>Arrows</translation>
    </message>
    <message>
        <source>괄호</source>
        <translation>Brackets</translation>
    </message>
    <message>
        <source>단위</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>한자 (숫자)</source>
        <translation>Hanja (Numbers)</translation>
    </message>
    <message>
        <source>그리스어</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>통화</source>
        <translation>Currency</translation>
    </message>
    <message>
        <source>특수 문자</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>문자를 선택하세요</source>
        <translation>Select a character</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
</context>
<context>
    <name>BxStyleManagerDialog</name>
    <message>
        <source>스타일 관리자</source>
        <translation>Manage Styles</translation>
    </message>
    <message>
        <source>지울 스타일을 먼저 고르세요</source>
        <translation>Select a style to delete first</translation>
    </message>
    <message>
        <source>기본 스타일은 지울 수 없습니다</source>
        <translation>Built-in styles can't be deleted</translation>
    </message>
    <message>
        <source>'%1' 스타일을 지웠습니다. 그 스타일을 쓰던 문단은 모양 그대로 두고 이름만 뗍니다</source>
        <translation>Deleted the style '%1'. Paragraphs that used it keep their formatting and only lose the style name</translation>
    </message>
    <message>
        <source>'%1' 스타일을 지우지 못했습니다</source>
        <translation>Could not delete the style '%1'</translation>
    </message>
    <message>
        <source>문서 스타일</source>
        <translation>Document Styles</translation>
    </message>
    <message>
        <source>기본</source>
        <translation>Built-in</translation>
    </message>
    <message>
        <source>새 스타일 이름</source>
        <translation>New style name</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>BxTOCDialog</name>
    <message>
        <source>목차 삽입</source>
        <translation>Insert Table of Contents</translation>
    </message>
    <message>
        <source>목차에 포함할 제목 수준을 선택하세요.</source>
        <translation>Choose the heading levels to include in the table of contents.</translation>
    </message>
    <message>
        <source>제목 수준</source>
        <translation>Heading Levels</translation>
    </message>
    <message>
        <source>제목 1 (Heading 1)</source>
        <translation>Heading 1</translation>
    </message>
    <message>
        <source>제목 2 (Heading 2)</source>
        <translation>Heading 2</translation>
    </message>
    <message>
        <source>제목 3 (Heading 3)</source>
        <translation>Heading 3</translation>
    </message>
    <message>
        <source>이미 목차가 있으면 업데이트됩니다.</source>
        <translation>If the document already has a table of contents, it will be updated.</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
</context>
<context>
    <name>BxTablePropertiesDialog</name>
    <message>
        <source>표 속성</source>
        <translation>Table Properties</translation>
    </message>
    <message>
        <source>표 너비</source>
        <translation>Table Width</translation>
    </message>
    <message>
        <source>기본 너비</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>자동</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>너비 단위</source>
        <translation>Width unit</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>표 정렬</source>
        <translation>Table alignment</translation>
    </message>
    <message>
        <source>셀 여백 (pt)</source>
        <translation>Cell Margins (pt)</translation>
    </message>
    <message>
        <source>위</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>셀 여백 위</source>
        <translation>Cell margin top</translation>
    </message>
    <message>
        <source>아래</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>셀 여백 아래</source>
        <translation>Cell margin bottom</translation>
    </message>
    <message>
        <source>셀 여백 왼쪽</source>
        <translation>Cell margin left</translation>
    </message>
    <message>
        <source>셀 여백 오른쪽</source>
        <translation>Cell margin right</translation>
    </message>
    <message>
        <source>행 높이</source>
        <translation>Row Height</translation>
    </message>
    <message>
        <source>옵션</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>페이지 나눔 행 나눔 허용</source>
        <translation>Allow row to break across pages</translation>
    </message>
    <message>
        <source>머리행 반복 (다음 페이지)</source>
        <translation>Repeat header row on each page</translation>
    </message>
    <message>
        <source>셀 세로 정렬</source>
        <translation>Cell Vertical Alignment</translation>
    </message>
    <message>
        <source>위쪽</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>아래쪽</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>셀 세로 정렬 기본값</source>
        <translation>Default cell vertical alignment</translation>
    </message>
</context>
<context>
    <name>BxThemeToggle</name>
    <message>
        <source>Switch to Light Mode</source>
        <translation>Switch to Light Mode</translation>
    </message>
    <message>
        <source>Switch to Dark Mode</source>
        <translation>Switch to Dark Mode</translation>
    </message>
</context>
<context>
    <name>BxTitleBarBase</name>
    <message>
        <source>Title bar</source>
        <translation>Title bar</translation>
    </message>
    <message>
        <source>Switch Language</source>
        <translation>Switch Language</translation>
    </message>
    <message>
        <source>Switch language</source>
        <translation>Switch language</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Restore window</source>
        <translation>Restore window</translation>
    </message>
    <message>
        <source>Maximize window</source>
        <translation>Maximize window</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>Exit Fullscreen</translation>
    </message>
    <message>
        <source>Enter Fullscreen</source>
        <translation>Enter Fullscreen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Close window</translation>
    </message>
</context>
<context>
    <name>BxRibbonAiTab</name>
    <message>
        <source>AI 기능은 준비 중입니다 (Phase C)</source>
        <translation>AI features are not available yet (Phase C)</translation>
    </message>
    <message>
        <source>아직 구현되지 않은 기능입니다</source>
        <translation>This feature is not implemented yet</translation>
    </message>
    <message>
        <source>Gemini API key가 없어 문서에서 뽑은 문장만 보여 드립니다 (설정 &gt; AI): </source>
        <translation>No Gemini API key, so only sentences taken from the document are shown (Settings &gt; AI): </translation>
    </message>
    <message>
        <source>Gemini API key가 없고 요약할 글도 없습니다</source>
        <translation>No Gemini API key, and no text to summarize</translation>
    </message>
    <message>
        <source>문서 내용 보내기</source>
        <translation>Send Document Text</translation>
    </message>
    <message>
        <source>요약을 만들려고 이 문서에서 뽑은 문장 최대 20개(%1자)를 Google의 Gemini 서비스로 보냅니다. 문서 전체는 보내지 않습니다. 보낼까요?</source>
        <translation>To make the summary, up to 20 sentences taken from this document (%1 characters) are sent to Google's Gemini service. The whole document is not sent. Send them?</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>작성 보조</source>
        <translation>Writing Assistance</translation>
    </message>
    <message>
        <source>자동완성</source>
        <translation>Autocomplete</translation>
    </message>
    <message>
        <source>AI 자동완성</source>
        <translation>AI Autocomplete</translation>
    </message>
    <message>
        <source>문체 변환</source>
        <translation>Writing Style</translation>
    </message>
    <message>
        <source>문체 변환 (AI)</source>
        <translation>Change writing style (AI)</translation>
    </message>
    <message>
        <source>톤 조절</source>
        <translation>Adjust Tone</translation>
    </message>
    <message>
        <source>톤 조절 (AI)</source>
        <translation>Adjust tone (AI)</translation>
    </message>
    <message>
        <source>한국어</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>맞춤법 AI</source>
        <translation>AI Spelling</translation>
    </message>
    <message>
        <source>AI 맞춤법 검사</source>
        <translation>AI Spell Check</translation>
    </message>
    <message>
        <source>번역</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>AI 번역 (Gemini — 선택한 글을 고른 언어로)</source>
        <translation>AI translation (Gemini — translates the selected text into the chosen language)</translation>
    </message>
    <message>
        <source>경어법 통일</source>
        <translation>Unify Honorifics</translation>
    </message>
    <message>
        <source>경어법 통일 (AI)</source>
        <translation>Unify honorific style (AI)</translation>
    </message>
    <message>
        <source>공문서 변환</source>
        <translation>Official Format</translation>
    </message>
    <message>
        <source>공문서 형식 변환 (AI)</source>
        <translation>Convert to official document format (AI)</translation>
    </message>
    <message>
        <source>문서 이해</source>
        <translation>Document Understanding</translation>
    </message>
    <message>
        <source>문서 Q&amp;A</source>
        <translation>Document Q&amp;A</translation>
    </message>
    <message>
        <source>문서 Q&amp;A (AI)</source>
        <translation>Document Q&amp;A (AI)</translation>
    </message>
    <message>
        <source>핵심 추출</source>
        <translation>Key Points</translation>
    </message>
    <message>
        <source>핵심 키워드 추출 (AI)</source>
        <translation>Extract key words (AI)</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>Summarize</translation>
    </message>
    <message>
        <source>문서 요약 (Gemini)</source>
        <translation>Summarize the document (Gemini)</translation>
    </message>
    <message>
        <source>생성</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>템플릿</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>템플릿으로 문서 생성 (AI)</source>
        <translation>Create a document from a template (AI)</translation>
    </message>
    <message>
        <source>표 생성</source>
        <translation>Generate Table</translation>
    </message>
    <message>
        <source>표 자동 생성 (AI)</source>
        <translation>Generate a table automatically (AI)</translation>
    </message>
    <message>
        <source>보고서</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>보고서 생성 (AI)</source>
        <translation>Generate a report (AI)</translation>
    </message>
</context>
<context>
    <name>BxRibbonDesignTab</name>
    <message>
        <source>테마</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>문서 테마 선택</source>
        <translation>Choose a document theme</translation>
    </message>
    <message>
        <source>다크</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>라이트</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>고대비</source>
        <translation>High Contrast</translation>
    </message>
    <message>
        <source>다크 테마</source>
        <translation>Dark theme</translation>
    </message>
    <message>
        <source>라이트 테마</source>
        <translation>Light theme</translation>
    </message>
    <message>
        <source>고대비 테마 (접근성)</source>
        <translation>High contrast theme (accessibility)</translation>
    </message>
    <message>
        <source>페이지 배경</source>
        <translation>Page Background</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>대각선 워터마크 설정</source>
        <translation>Set a diagonal watermark</translation>
    </message>
    <message>
        <source>페이지 색</source>
        <translation>Page Color</translation>
    </message>
    <message>
        <source>페이지 배경 색</source>
        <translation>Page background color</translation>
    </message>
    <message>
        <source>페이지 테두리</source>
        <translation>Page Borders</translation>
    </message>
</context>
<context>
    <name>BxRibbonPictureToolsTab</name>
    <message>
        <source>이미지를 선택한 뒤 눌러 주세요</source>
        <translation>Select an image first</translation>
    </message>
    <message>
        <source>편집 제한이 걸려 있어 그림을 고칠 수 없습니다</source>
        <translation>Editing is restricted, so the picture cannot be changed</translation>
    </message>
    <message>
        <source>양식 모드에서는 그림을 고칠 수 없습니다</source>
        <translation>The picture cannot be changed in Form Mode</translation>
    </message>
    <message>
        <source>캡션을 단 그림이 없어 목차를 만들지 못했습니다</source>
        <translation>Could not create a table of figures: no picture has a caption</translation>
    </message>
    <message>
        <source>왼쪽에 배치했습니다 — 다시 누르면 오른쪽</source>
        <translation>Placed on the left — click again for the right</translation>
    </message>
    <message>
        <source>오른쪽에 배치했습니다 — 다시 누르면 왼쪽</source>
        <translation>Placed on the right — click again for the left</translation>
    </message>
    <message>
        <source>페이지에 고정했습니다 — 끌어서 옮길 수 있습니다</source>
        <translation>Fixed to the page — drag it to move it</translation>
    </message>
    <message>
        <source>비율을 고정합니다</source>
        <translation>Aspect ratio locked</translation>
    </message>
    <message>
        <source>비율 고정을 해제했습니다</source>
        <translation>Aspect ratio unlocked</translation>
    </message>
    <message>
        <source>자를 그림이 없습니다</source>
        <translation>No picture to crop</translation>
    </message>
    <message>
        <source>앞으로 가져왔습니다</source>
        <translation>Brought forward</translation>
    </message>
    <message>
        <source>뒤로 보냈습니다</source>
        <translation>Sent backward</translation>
    </message>
    <message>
        <source>그림을 고른 뒤 누르세요</source>
        <translation>Select a picture first</translation>
    </message>
    <message>
        <source>글 속 그림은 다른 그림과 겹치지 않습니다 — 글 옆이나 페이지 기준으로 띄운 그림에 씁니다</source>
        <translation>Pictures in line with text don't overlap other pictures — use this on pictures floated beside the text or fixed to the page</translation>
    </message>
    <message>
        <source>이미 맨 앞에 있습니다</source>
        <translation>Already at the front</translation>
    </message>
    <message>
        <source>이미 맨 뒤에 있습니다</source>
        <translation>Already at the back</translation>
    </message>
    <message>
        <source>삽입</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>그림 삽입</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>파일에서 그림 삽입</source>
        <translation>Insert a picture from a file</translation>
    </message>
    <message>
        <source>캡션</source>
        <translation>Caption</translation>
    </message>
    <message>
        <source>그림 아래 캡션</source>
        <translation>Caption below the picture</translation>
    </message>
    <message>
        <source>그림 목차</source>
        <translation>Figure List</translation>
    </message>
    <message>
        <source>그림 목차 삽입</source>
        <translation>Insert a table of figures</translation>
    </message>
    <message>
        <source>배치</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>글자 기준</source>
        <translation>In Line</translation>
    </message>
    <message>
        <source>글자와 함께 이동</source>
        <translation>Moves with the text</translation>
    </message>
    <message>
        <source>문단 기준</source>
        <translation>Paragraph</translation>
    </message>
    <message>
        <source>문단에 고정</source>
        <translation>Anchored to the paragraph</translation>
    </message>
    <message>
        <source>페이지 기준</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>페이지에 고정 (글 앞)</source>
        <translation>Fixed to the page (in front of text)</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>원본 크기</source>
        <translation>Original Size</translation>
    </message>
    <message>
        <source>배율 100%</source>
        <translation>Scale 100%</translation>
    </message>
    <message>
        <source>비율 고정</source>
        <translation>Lock Ratio</translation>
    </message>
    <message>
        <source>넓이/높이 비율 고정</source>
        <translation>Lock aspect ratio</translation>
    </message>
    <message>
        <source>자르기</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>이미지 자르기</source>
        <translation>Crop the image</translation>
    </message>
    <message>
        <source>순서</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>앞으로 가져오기</source>
        <translation>Bring forward</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>뒤로 보내기</source>
        <translation>Send backward</translation>
    </message>
</context>
<context>
    <name>BxRibbonReferencesTab</name>
    <message>
        <source>편집 제한이 걸려 있어 문서를 고칠 수 없습니다</source>
        <translation>Editing is restricted, so the document cannot be changed</translation>
    </message>
    <message>
        <source>양식 모드에서는 양식 칸만 고칠 수 있습니다</source>
        <translation>In Form Mode only form fields can be changed</translation>
    </message>
    <message>
        <source>목차를 지금 문서에 맞게 다시 만들었습니다</source>
        <translation>Table of contents rebuilt to match the document</translation>
    </message>
    <message>
        <source>제목 스타일을 쓴 문단이 없어 목차를 만들지 못했습니다</source>
        <translation>No paragraph uses a heading style, so the table of contents could not be created</translation>
    </message>
    <message>
        <source>각주가 없습니다</source>
        <translation>No footnotes</translation>
    </message>
    <message>
        <source>편집 제한이 걸려 있어 인용을 넣지 못했습니다</source>
        <translation>Editing is restricted, so the citation could not be inserted</translation>
    </message>
    <message>
        <source>참고문헌이 없어 인용을 넣지 못했습니다</source>
        <translation>No bibliography entries, so the citation could not be inserted</translation>
    </message>
    <message>
        <source>편집 제한이 걸려 있어 참고문헌을 넣지 못했습니다</source>
        <translation>Editing is restricted, so the bibliography could not be inserted</translation>
    </message>
    <message>
        <source>참고문헌이 없어 목록을 넣지 못했습니다</source>
        <translation>No bibliography entries, so the list could not be inserted</translation>
    </message>
    <message>
        <source>캡션을 단 그림이 없어 목차를 만들지 못했습니다</source>
        <translation>Could not create a table of figures: no picture has a caption</translation>
    </message>
    <message>
        <source>표시한 항목이 없어 색인을 만들지 못했습니다</source>
        <translation>Could not create an index: no entries are marked</translation>
    </message>
    <message>
        <source>목차</source>
        <translation>Table of Contents</translation>
    </message>
    <message>
        <source>목차 삽입</source>
        <translation>Insert Table of Contents</translation>
    </message>
    <message>
        <source>항목 추가</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>현재 문단이 목차에 들어갈 수준</source>
        <translation>Level at which the current paragraph appears in the table of contents</translation>
    </message>
    <message>
        <source>수준 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>수준 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>수준 3</source>
        <translation>Level 3</translation>
    </message>
    <message>
        <source>목차에 표시 안 함</source>
        <translation>Do Not Show in Table of Contents</translation>
    </message>
    <message>
        <source>목차 업데이트</source>
        <translation>Update Table of Contents</translation>
    </message>
    <message>
        <source>각주 및 미주</source>
        <translation>Footnotes &amp; Endnotes</translation>
    </message>
    <message>
        <source>각주</source>
        <translation>Footnote</translation>
    </message>
    <message>
        <source>각주 삽입</source>
        <translation>Insert Footnote</translation>
    </message>
    <message>
        <source>미주</source>
        <translation>Endnote</translation>
    </message>
    <message>
        <source>미주 삽입</source>
        <translation>Insert Endnote</translation>
    </message>
    <message>
        <source>다음 각주</source>
        <translation>Next Footnote</translation>
    </message>
    <message>
        <source>다음 각주로 이동</source>
        <translation>Go to the next footnote</translation>
    </message>
    <message>
        <source>인용 및 참고문헌</source>
        <translation>Citations &amp; Bibliography</translation>
    </message>
    <message>
        <source>인용 삽입</source>
        <translation>Insert Citation</translation>
    </message>
    <message>
        <source>참고문헌 인덱스 0번 인용 삽입</source>
        <translation>Insert a citation of bibliography entry 0</translation>
    </message>
    <message>
        <source>참고문헌</source>
        <translation>Bibliography</translation>
    </message>
    <message>
        <source>참고문헌 목록 삽입</source>
        <translation>Insert Bibliography</translation>
    </message>
    <message>
        <source>인용 양식</source>
        <translation>Citation Style</translation>
    </message>
    <message>
        <source>인용 스타일(APA/MLA/Chicago) + BibTeX 임포트</source>
        <translation>Citation style (APA/MLA/Chicago) + BibTeX import</translation>
    </message>
    <message>
        <source>메일 병합</source>
        <translation>Mail Merge</translation>
    </message>
    <message>
        <source>CSV 데이터로 편지/라벨 일괄 생성</source>
        <translation>Create letters or labels in bulk from CSV data</translation>
    </message>
    <message>
        <source>캡션</source>
        <translation>Caption</translation>
    </message>
    <message>
        <source>캡션 삽입</source>
        <translation>Add Caption</translation>
    </message>
    <message>
        <source>캡션 삽입 (그림/표/수식)</source>
        <translation>Insert a caption (picture, table or equation)</translation>
    </message>
    <message>
        <source>그림 목차</source>
        <translation>Figure List</translation>
    </message>
    <message>
        <source>그림 목차 삽입</source>
        <translation>Insert a table of figures</translation>
    </message>
    <message>
        <source>상호 참조</source>
        <translation>Cross-reference</translation>
    </message>
    <message>
        <source>책갈피 상호 참조</source>
        <translation>Cross-reference to a bookmark</translation>
    </message>
    <message>
        <source>색인</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>항목 표시</source>
        <translation>Mark Entry</translation>
    </message>
    <message>
        <source>색인 항목 표시 (색인 키워드 입력)</source>
        <translation>Mark an index entry (type the index keyword)</translation>
    </message>
    <message>
        <source>색인 삽입</source>
        <translation>Insert Index</translation>
    </message>
    <message>
        <source>표시한 항목들로 색인 생성·삽입</source>
        <translation>Build and insert an index from the marked entries</translation>
    </message>
</context>
<context>
    <name>BxRibbonReviewTab</name>
    <message>
        <source>오타 검사 사전을 불러올 수 없습니다</source>
        <translation>Could not load the typo-check dictionary</translation>
    </message>
    <message>
        <source>찾은 오타 없음</source>
        <translation>No typos found</translation>
    </message>
    <message>
        <source>오타 검사: %1개 항목 표시</source>
        <translation>Typo check: %1 marked</translation>
    </message>
    <message>
        <source>문법 오류 없음</source>
        <translation>No grammar errors found</translation>
    </message>
    <message>
        <source>문법: %1개 항목</source>
        <translation>Grammar: %1 found</translation>
    </message>
    <message>
        <source>편집 제한이 걸려 있어 변경을 처리할 수 없습니다</source>
        <translation>Editing is restricted, so changes cannot be accepted or rejected</translation>
    </message>
    <message>
        <source>양식 모드에서는 변경을 처리할 수 없습니다</source>
        <translation>Changes cannot be accepted or rejected in Form Mode</translation>
    </message>
    <message>
        <source>교정</source>
        <translation>Proofing</translation>
    </message>
    <message>
        <source>오타 검사</source>
        <translation>Typo Check</translation>
    </message>
    <message>
        <source>오타 검사 — 한국어는 사전에 없는 낱말, 영어는 맞춤법 오류를 표시</source>
        <translation>Typo check — unknown words in Korean, misspellings in English</translation>
    </message>
    <message>
        <source>단어 수</source>
        <translation>Word Count</translation>
    </message>
    <message>
        <source>단어 / 글자 / 문단 수</source>
        <translation>Count words, characters and paragraphs</translation>
    </message>
    <message>
        <source>문법</source>
        <translation>Grammar</translation>
    </message>
    <message>
        <source>문법 검사</source>
        <translation>Check grammar</translation>
    </message>
    <message>
        <source>댓글</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>새 댓글</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>이전 댓글</source>
        <translation>Previous comment</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>다음 댓글</source>
        <translation>Next comment</translation>
    </message>
    <message>
        <source>목록</source>
        <translation>List</translation>
    </message>
    <message>
        <source>댓글 목록 보기</source>
        <translation>Show the comment list</translation>
    </message>
    <message>
        <source>변경 추적</source>
        <translation>Track Changes</translation>
    </message>
    <message>
        <source>추적</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>변경 내용 추적 ON/OFF</source>
        <translation>Turn Track Changes on or off</translation>
    </message>
    <message>
        <source>승인</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>현재 변경 승인</source>
        <translation>Accept the current change</translation>
    </message>
    <message>
        <source>거절</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>현재 변경 거절</source>
        <translation>Reject the current change</translation>
    </message>
    <message>
        <source>모두 승인</source>
        <translation>Accept All</translation>
    </message>
    <message>
        <source>모든 변경 승인</source>
        <translation>Accept all changes</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>문서 이력</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>이 문서의 버전을 저장하고 되돌리기</source>
        <translation>Save and restore versions of this document</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>두 문서 비교</source>
        <translation>Compare two documents</translation>
    </message>
    <message>
        <source>문서 병합</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>다른 문서의 변경을 추적 변경으로 가져오기</source>
        <translation>Bring another document's changes in as tracked changes</translation>
    </message>
    <message>
        <source>한자</source>
        <translation>Hanja</translation>
    </message>
    <message>
        <source>한자 변환</source>
        <translation>Hanja</translation>
    </message>
    <message>
        <source>커서 앞 한글을 한자로 변환</source>
        <translation>Convert the Hangul before the cursor to Hanja</translation>
    </message>
    <message>
        <source>개인정보</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>개인정보 검사</source>
        <translation>Privacy Scan</translation>
    </message>
    <message>
        <source>문서에서 주민번호/전화/이메일 검사</source>
        <translation>Check the document for resident registration numbers, phone numbers and email addresses</translation>
    </message>
    <message>
        <source>배포 모드</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>읽기 전용 + '배포용' 워터마크</source>
        <translation>Read-only, with a distribution watermark</translation>
    </message>
</context>
<context>
    <name>BxRibbonTableToolsTab</name>
    <message>
        <source>편집 제한이 걸려 있어 표를 고칠 수 없습니다</source>
        <translation>Editing is restricted, so the table cannot be changed</translation>
    </message>
    <message>
        <source>행/열 삽입</source>
        <translation>Rows &amp; Columns</translation>
    </message>
    <message>
        <source>행 위</source>
        <translation>Insert Above</translation>
    </message>
    <message>
        <source>현재 행 위에 삽입</source>
        <translation>Insert a row above the current row</translation>
    </message>
    <message>
        <source>행 아래</source>
        <translation>Insert Below</translation>
    </message>
    <message>
        <source>현재 행 아래에 삽입</source>
        <translation>Insert a row below the current row</translation>
    </message>
    <message>
        <source>열 왼쪽</source>
        <translation>Insert Left</translation>
    </message>
    <message>
        <source>현재 열 왼쪽에 삽입</source>
        <translation>Insert a column to the left of the current column</translation>
    </message>
    <message>
        <source>열 오른쪽</source>
        <translation>Insert Right</translation>
    </message>
    <message>
        <source>현재 열 오른쪽에 삽입</source>
        <translation>Insert a column to the right of the current column</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>행 삭제</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>현재 행 삭제</source>
        <translation>Delete the current row</translation>
    </message>
    <message>
        <source>열 삭제</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>현재 열 삭제</source>
        <translation>Delete the current column</translation>
    </message>
    <message>
        <source>병합</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>열 너비 균등</source>
        <translation>Even Width</translation>
    </message>
    <message>
        <source>열 너비 균등 분배</source>
        <translation>Distribute column widths evenly</translation>
    </message>
    <message>
        <source>행 높이 균등</source>
        <translation>Even Height</translation>
    </message>
    <message>
        <source>행 높이 균등 분배</source>
        <translation>Distribute row heights evenly</translation>
    </message>
    <message>
        <source>표 분할</source>
        <translation>Split Table</translation>
    </message>
    <message>
        <source>커서 위치에서 표 분할</source>
        <translation>Split the table at the cursor</translation>
    </message>
    <message>
        <source>다음 표 병합</source>
        <translation>Merge Next</translation>
    </message>
    <message>
        <source>다음 표와 병합</source>
        <translation>Merge with the next table</translation>
    </message>
    <message>
        <source>오름차순</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>커서 열 기준 행 정렬</source>
        <translation>Sort rows by the column the cursor is in</translation>
    </message>
    <message>
        <source>내림차순</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>커서 열 기준 역순 정렬</source>
        <translation>Sort rows in reverse order by the column the cursor is in</translation>
    </message>
    <message>
        <source>변환</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>텍스트를 표로</source>
        <translation>To Table</translation>
    </message>
    <message>
        <source>선택 텍스트를 표로 (탭 구분)</source>
        <translation>Convert the selected text to a table (tab-separated)</translation>
    </message>
    <message>
        <source>캡션 추가</source>
        <translation>Add Caption</translation>
    </message>
    <message>
        <source>표 아래 캡션</source>
        <translation>Caption below the table</translation>
    </message>
</context>
<context>
    <name>BxRibbonToolsTab</name>
    <message>
        <source>변경 내용 추적 ON/OFF</source>
        <translation>Turn Track Changes on or off</translation>
    </message>
    <message>
        <source>오타 검사 사전을 불러올 수 없습니다</source>
        <translation>Could not load the typo-check dictionary</translation>
    </message>
    <message>
        <source>찾은 오타 없음</source>
        <translation>No typos found</translation>
    </message>
    <message>
        <source>오타 검사: %1개 항목 표시</source>
        <translation>Typo check: %1 marked</translation>
    </message>
    <message>
        <source>단어: %1  |  문자: %2  |  페이지: %3</source>
        <translation>Words: %1  |  Characters: %2  |  Pages: %3</translation>
    </message>
    <message>
        <source>양식 필드만 편집할 수 있습니다</source>
        <translation>Only form fields can be edited</translation>
    </message>
    <message>
        <source>양식 모드를 해제했습니다</source>
        <translation>Form Mode turned off</translation>
    </message>
    <message>
        <source>문서가 읽기 전용으로 보호되었습니다</source>
        <translation>The document is now protected as read-only</translation>
    </message>
    <message>
        <source>문서 편집이 허용되었습니다</source>
        <translation>Editing is now allowed</translation>
    </message>
    <message>
        <source>모든 변경이 수락되었습니다</source>
        <translation>All changes accepted</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 변경을 수락할 수 없습니다</source>
        <translation>The document is locked, so changes cannot be accepted</translation>
    </message>
    <message>
        <source>모든 변경이 거부되었습니다</source>
        <translation>All changes rejected</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 변경을 거부할 수 없습니다</source>
        <translation>The document is locked, so changes cannot be rejected</translation>
    </message>
    <message>
        <source>책갈피가 추가되었습니다</source>
        <translation>Bookmark added</translation>
    </message>
    <message>
        <source>문서가 잠겨 있어 책갈피를 넣을 수 없습니다</source>
        <translation>The document is locked, so a bookmark cannot be inserted</translation>
    </message>
    <message>
        <source>저장된 책갈피가 없습니다</source>
        <translation>No saved bookmarks</translation>
    </message>
    <message>
        <source>책갈피로 이동했습니다</source>
        <translation>Moved to the bookmark</translation>
    </message>
    <message>
        <source>교정</source>
        <translation>Proofing</translation>
    </message>
    <message>
        <source>오타 검사</source>
        <translation>Typo Check</translation>
    </message>
    <message>
        <source>오타 검사 — 한국어는 사전에 없는 낱말, 영어는 맞춤법 오류를 표시</source>
        <translation>Typo check — unknown words in Korean, misspellings in English</translation>
    </message>
    <message>
        <source>단어 수</source>
        <translation>Word Count</translation>
    </message>
    <message>
        <source>단어 수 확인</source>
        <translation>Show word count</translation>
    </message>
    <message>
        <source>문서 보호</source>
        <translation>Protect</translation>
    </message>
    <message>
        <source>양식 모드 해제</source>
        <translation>Exit Form Mode</translation>
    </message>
    <message>
        <source>양식 모드</source>
        <translation>Form Mode</translation>
    </message>
    <message>
        <source>양식 필드만 편집할 수 있게 잠급니다</source>
        <translation>Lock the document so only form fields can be edited</translation>
    </message>
    <message>
        <source>편집 허용</source>
        <translation>Allow Editing</translation>
    </message>
    <message>
        <source>편집 제한</source>
        <translation>Restrict Editing</translation>
    </message>
    <message>
        <source>문서 편집 제한 토글</source>
        <translation>Toggle editing restriction</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>워터마크 삽입</source>
        <translation>Insert Watermark</translation>
    </message>
    <message>
        <source>변경 추적</source>
        <translation>Track Changes</translation>
    </message>
    <message>
        <source>모두 수락</source>
        <translation>Accept All</translation>
    </message>
    <message>
        <source>모든 변경 수락</source>
        <translation>Accept all changes</translation>
    </message>
    <message>
        <source>모두 거부</source>
        <translation>Reject All</translation>
    </message>
    <message>
        <source>모든 변경 거부</source>
        <translation>Reject all changes</translation>
    </message>
    <message>
        <source>책갈피</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>Add Bookmark</translation>
    </message>
    <message>
        <source>책갈피 이동</source>
        <translation>Go to Bookmark</translation>
    </message>
    <message>
        <source>책갈피 목록 / 이동</source>
        <translation>Bookmark list / go to</translation>
    </message>
</context>
</TS>
