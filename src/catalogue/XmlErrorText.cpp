/*
 * Turns a libxml2 parse error into one Russian sentence for the user, chosen by the error code in
 * a single switch. The names and numbers the error carries are read from its str1, str2 and int1
 * fields only in the cases whose text shows them. Codes without a case of their own share one
 * general sentence that keeps the numeric code.
 */
#include "catalogue/XmlErrorText.h"

#include <libxml/xmlerror.h>

namespace XmlErrorText {

namespace {

// The error's string fields may be null, so null becomes empty text and every message can be built
// without checks.
QString textOf(const char *utf8)
{
    return QString::fromUtf8(utf8 ? utf8 : "");
}

// " «name»" when the error carries the name, nothing when it does not.
QString quoted(const QString &name)
{
    // The leading space lets a template put %1 straight after its noun, so the sentence reads
    // right with a name or without one.
    return name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(name);
}

} // namespace

QString of(const xmlError &error)
{
    switch (error.code) {
    case XML_ERR_NO_MEMORY:
        return QStringLiteral("недостаточно памяти для разбора файла");
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("в файле нет ни одного элемента: он пуст или начинается не с «<»");
    case XML_ERR_DOCUMENT_END:
        return QStringLiteral("после конца корневого элемента в файле есть что-то ещё, а корневой элемент должен "
                              "быть один и стоять последним");
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        return QStringLiteral("ссылка на символ «&#…;» записана с ошибкой или называет недопустимый символ");
    case XML_ERR_INVALID_CHAR:
        return QStringLiteral("недопустимый символ или байты не в кодировке файла (файл без объявленной "
                              "кодировки читается как UTF-8)");
    case XML_ERR_INVALID_ENCODING:
    case XML_I18N_CONV_FAILED:
        return QStringLiteral("текст файла не читается в его кодировке");
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
        // The encoding name comes from str1 where the error sets it; without it only the quoted
        // name drops out of the sentence.
        return QStringLiteral("кодировка%1 не поддерживается").arg(quoted(textOf(error.str1)));
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return QStringLiteral("после ссылки «&…» нет «;»: знак «&» в тексте записывается как &amp;");
    case XML_ERR_UNDECLARED_ENTITY:
        return QStringLiteral("неизвестная ссылка «&%1;»: знак «&» в тексте записывается как &amp;")
            .arg(textOf(error.str1));
    case XML_ERR_NAME_REQUIRED:
        return QStringLiteral("ожидалось имя элемента или ссылки: знаки «<» и «&» в тексте записываются как &lt; и "
                              "&amp;");
    case XML_ERR_LT_IN_ATTRIBUTE:
        return QStringLiteral("знак «<» в значении атрибута: там он записывается как &lt;");
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
        return QStringLiteral("значение атрибута должно стоять в кавычках");
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        return QStringLiteral("значение атрибута не закрыто кавычкой");
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return QStringLiteral("у атрибута%1 нет значения").arg(quoted(textOf(error.str1)));
    case XML_ERR_ATTRIBUTE_REDEFINED:
        // A prefixed name comes in two parts.
        return QStringLiteral("атрибут%1 повторяется в одном элементе")
            .arg(quoted(error.str2 ? textOf(error.str1) + u':' + textOf(error.str2) : textOf(error.str1)));
    case XML_ERR_SPACE_REQUIRED:
        return QStringLiteral("ошибка в записи тега или объявления: не хватает пробела (например, между "
                              "атрибутами) или знака «>»");
    case XML_ERR_EQUAL_REQUIRED:
        return QStringLiteral("после имени атрибута ожидался знак «=»");
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
        return QStringLiteral("значение в объявлении должно стоять в кавычках");
    case XML_ERR_GT_REQUIRED:
        return QStringLiteral("открывающий тег%1 не закрыт знаком «>»").arg(quoted(textOf(error.str1)));
    case XML_ERR_LTSLASH_REQUIRED:
        return QStringLiteral("ожидался закрывающий тег");
    case XML_ERR_TAG_NAME_MISMATCH:
        // The two-string arg fills %1 with str2, the closing name, and %2 with str1, the opening
        // name, in one pass. That leaves %3 for the next call, which takes int1 as the opening
        // tag's line.
        return QStringLiteral("закрывающий тег «%1» не соответствует открывающему тегу «%2» из строки %3")
            .arg(textOf(error.str2), textOf(error.str1))
            .arg(error.int1);
    case XML_ERR_TAG_NOT_FINISHED:
        // str1 names the element left open, and int1 is shown as the line of its start tag.
        return QStringLiteral("файл кончается, а элемент «%1» из строки %2 не закрыт")
            .arg(textOf(error.str1))
            .arg(error.int1);
    case XML_ERR_COMMENT_NOT_FINISHED:
        return QStringLiteral("комментарий не закрыт знаками «-->»");
    case XML_ERR_HYPHEN_IN_COMMENT:
        return QStringLiteral("внутри комментария стоят два дефиса «--»");
    case XML_ERR_PI_NOT_FINISHED:
        return QStringLiteral("инструкция «<?…» не закрыта знаками «?>»");
    case XML_ERR_CDATA_NOT_FINISHED:
        return QStringLiteral("раздел «<![CDATA[» не закрыт знаками «]]>»");
    case XML_ERR_RESERVED_XML_NAME:
        return QStringLiteral("объявление «<?xml …?>» может стоять только в самом начале файла");
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING:
    case XML_ERR_UNKNOWN_VERSION:
        return QStringLiteral("ошибка в объявлении «<?xml …?>» в начале файла");
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
        return QStringLiteral("префикс пространства имён%1 не объявлен").arg(quoted(textOf(error.str1)));
    default:
        // Any other code gets the general sentence with its number, so rarer errors can still be
        // told apart.
        return QStringLiteral("разметка XML нарушена (ошибка разбора %1)").arg(error.code);
    }
}

} // namespace XmlErrorText
