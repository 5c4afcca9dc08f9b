/*
 * Translates a billing message's icon code into a message-box flag and builds named read-only
 * edits, owned by their parent widget.
 */
#include "billing/tela/UTelaFaturaComum.h"

#include "FuncaoGlobal/UMensagem.h"
#include "billing/modelo/UFatura.h"

int IconeMensagemFatura(int icone)
{
    switch (icone) {
    case FaturaErro:
        return MB_ICONERROR;
    case FaturaAviso:
        return MB_ICONWARNING;
    case FaturaInformacao:
        return MB_ICONINFORMATION;
    default:
        // Unlisted codes add no icon flag.
        return 0;
    }
}

QLineEdit* EditLeitura(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    return edit;
}
