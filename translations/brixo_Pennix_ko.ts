<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="ko_KR">
<context>
    <name>Main</name>
    <message>
        <source>brixo Pennix</source>
        <translation>brixo Pennix</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>새 문서</translation>
    </message>
</context>
<context>
    <name>ColorInputs</name>
    <message>
        <source>Hex</source>
        <translation>16진수</translation>
    </message>
</context>
</TS>
