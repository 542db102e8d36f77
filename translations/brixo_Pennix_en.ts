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
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>저장 안 함</source>
        <translation>Don&apos;t Save</translation>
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
        <translation>The document is locked, so a bookmark can&apos;t be added</translation>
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
    <name>brixo::Ui::BxEditorViewModel</name>
    <message>
        <source>구역 %1개를 읽지 못했습니다</source>
        <translation>%1 section(s) could not be read</translation>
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
        <translation>The state before the restore could not be saved, so nothing was restored. Check that the document&apos;s folder can be written.</translation>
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
</context>
</TS>
