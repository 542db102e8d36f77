<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko_KR">
<context>
    <name>TstBxTextConstants</name>
    <message>
        <source>문서</source>
        <translation>Document</translation>
    </message>
</context>
</TS>
