/*
 * Edits print settings kept in three places: the session's PortaImpressao, this workstation's ini
 * file and the user's record in the database. The constructor fills the controls from the session
 * and the ini file; OK writes everything back and accepts the dialog, and closing it otherwise
 * stores nothing. ImpressaoEmLote reads the batch key for the dialog and for other code, so both
 * judge it alike.
 */
#include "documents/telas/UConfigImpressao.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/db/Connection.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFConfigImpressao::TFConfigImpressao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConfigImpressao"));
    setWindowTitle(QStringLiteral("Configurações para impressão"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QFormLayout(this);
    edtPortaImpressao = new QLineEdit(PortaImpressao, this);
    edtPortaImpressao->setObjectName(QStringLiteral("edtPortaImpressao"));
    layout->addRow(QStringLiteral("Porta de impressão"), edtPortaImpressao);
    // The label printer of this workstation: its port and its language ("R..." for DPL, else ZPL).
    edtPortaEtiquetas = new QLineEdit(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND")), this);
    edtPortaEtiquetas->setObjectName(QStringLiteral("edtPortaEtiquetas"));
    layout->addRow(QStringLiteral("Porta de etiquetas"), edtPortaEtiquetas);
    edtImpressoraEtiquetas = new QLineEdit(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA")), this);
    edtImpressoraEtiquetas->setObjectName(QStringLiteral("edtImpressoraEtiquetas"));
    edtImpressoraEtiquetas->setToolTip(QStringLiteral("Modelo da impressora de etiquetas (iniciado por R: linguagem DPL; "
                                                      "outro: ZPL)"));
    layout->addRow(QStringLiteral("Impressora de etiquetas"), edtImpressoraEtiquetas);
    ckImpressaoEmLote = new QCheckBox(QStringLiteral("Imprimir em lote"), this);
    ckImpressaoEmLote->setObjectName(QStringLiteral("ckImpressaoEmLote"));
    ckImpressaoEmLote->setChecked(ImpressaoEmLote());
    layout->addRow(ckImpressaoEmLote);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addRow(Button1);
    connect(Button1, &QPushButton::clicked, this, &TFConfigImpressao::Button1Click);
}

void TFConfigImpressao::Button1Click()
{
    PortaImpressao = edtPortaImpressao->text();
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), edtPortaEtiquetas->text().trimmed());
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), edtImpressoraEtiquetas->text().trimmed());
    GravaIni(QStringLiteral("IMPRESSAO"), QStringLiteral("EM LOTE"),
             ckImpressaoEmLote->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    // The port is sent as a bound parameter. This runs after the session and the ini file have
    // been changed, and an exception here would skip accept and leave the dialog open.
    FDMDataBase->ADODatabase->execute(QStringLiteral("select dbo.stored_define_porta_impressao(:porta)"), {PortaImpressao});
    accept();
}

bool ImpressaoEmLote()
{
    // The comparison is exact and case-sensitive, so the text must match what Button1Click writes:
    // "True" turns batch printing on, while "true", "1" or a missing key leave it off.
    return LeIni(QStringLiteral("IMPRESSAO"), QStringLiteral("EM LOTE"), QStringLiteral("False")) == QLatin1String("True");
}
