/*
 * Turns model icon codes into message-box icons and gives the payables screens one shared reading
 * of an empty date box.
 */
#include "payables/tela/UTelasPagar.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "FuncaoGlobal/UMensagem.h"
#include "platform/ui/MaskEdit.h"

int IconeMensagemPagar(int icone)
{
    switch (icone) {
    case 16:
        return MB_ICONERROR;
    case 48:
        return MB_ICONWARNING;
    case 64:
        return MB_ICONINFORMATION;
    default:
        return 0;
    }
}

QWidget* AbaVaziaPagar(const QString& nome)
{
    auto* aba = new QWidget;
    aba->setObjectName(nome);
    aba->setLayout(new QVBoxLayout);
    return aba;
}

QString TextoDataPagar(const korv::ui::MaskEdit* caixa)
{
    return DataEmBrancoMascara(caixa) ? DataEmBrancoPagar : caixa->text();
}

bool DataEmBrancoMascara(const korv::ui::MaskEdit* caixa)
{
    // Both tests are needed: a box may report itself blank, or hold text equal to the blank mask.
    return caixa->isBlank() || caixa->text() == DataEmBrancoPagar;
}
