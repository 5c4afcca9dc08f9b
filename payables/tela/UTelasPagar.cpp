#include "payables/tela/UTelasPagar.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "FuncaoGlobal/UMensagem.h"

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

QWidget* AbaIndisponivelPagar(const QString& nome, const QString& titulo)
{
    QWidget* aba = AbaVaziaPagar(nome);
    auto* aviso = new QLabel(titulo + QStringLiteral(": não está disponível nesta versão."), aba);
    aviso->setObjectName(nome + QStringLiteral("Aviso"));
    aviso->setAlignment(Qt::AlignCenter);
    aba->layout()->addWidget(aviso);
    return aba;
}
