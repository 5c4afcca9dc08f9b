/*
 * Builds a small dialog of three edits, fills them with the values of one manifest item and hands
 * the typed texts to the manifest for correction. DefineItem has to run before the dialog is
 * shown, because it stores the four keys that Button1Click later sends along with the edits. The
 * texts travel unparsed to CorrigeDadosColeta, whose answer decides whether the dialog closes.
 */
#include "manifests/tela/UCadVerificaDados.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"

TFCadVerificaDados::TFCadVerificaDados(QWidget* owner, TRomaneio& romaneio)
    : korv::ui::DialogForm(owner), m_romaneio(romaneio)
{
    montaTela();
}

void TFCadVerificaDados::montaTela()
{
    setObjectName(QStringLiteral("FCadVerificaDados"));
    setWindowTitle(QStringLiteral("Verifica dados "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Verifique os Dados :"), this));
    auto* campos = new QFormLayout;
    auto edit = [this, campos](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        campos->addRow(QString::fromUtf8(rotulo), e);
        return e;
    };
    EdtPeso = edit("EdtPeso", "Peso ");
    EdtVol = edit("EdtVol", "Volumes");
    EdtVlMerc = edit("EdtVlMerc", "Valor Mercadoria");
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancela"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    botoes->addStretch();
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    layout->addLayout(botoes);
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(Button2, this, [this] { Button2Click(); });
}

void TFCadVerificaDados::DefineItem(int grupoRol, int numeroRol, int grupoDoc, const QString& numDoc, int volumes,
                                    korv::db::Currency peso, korv::db::Currency valor)
{
    m_dados.grupoRol = grupoRol;
    m_dados.numeroRol = numeroRol;
    m_dados.grupoDoc = grupoDoc;
    m_dados.numDoc = numDoc;
    // Dots are taken out of the weight's text, so a grouped "1.250" would be shown as "1250".
    EdtPeso->setText(peso.toText(0).remove(QLatin1Char('.')));
    EdtVol->setText(QString::number(volumes));
    EdtVlMerc->setText(valor.toText(2));
}

void TFCadVerificaDados::Button1Click()
{
    m_dados.volumes = EdtVol->text();
    m_dados.peso = EdtPeso->text();
    m_dados.valor = EdtVlMerc->text();
    // A refusal leaves the dialog open with the typed texts in place, so the clerk can change them
    // and press OK again. The keys in m_dados stay as DefineItem set them.
    if (m_romaneio.CorrigeDadosColeta(m_dados))
        accept();
}

void TFCadVerificaDados::Button2Click()
{
    reject();
}
