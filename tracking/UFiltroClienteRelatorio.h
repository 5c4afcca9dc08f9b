#pragma once

// The customer and origin fields the delivery and occurrence report screens share: the tax id
// "[ CNPJ - CPF ]" with the client lookup and the read-only name "Cliente", the airport code
// "Origem" with its lookup, each checked when it is left. Reports compare the company root, the
// first 8 characters of the tax id.
//
// Objects: EdtCnpjCpf, SbPesqCliente, EdtCliente, EdtOrigem, SbPesqOrigem.

#include <QObject>
#include <QString>

class QAbstractButton;
class QGridLayout;
class QLineEdit;
class QWidget;

enum class OrigemRelatorio { Nenhuma, Opcional, Obrigatoria };

// Which fields a screen shows; the tax id's object name and caption may be the screen's own.
struct CamposClienteRelatorio {
    OrigemRelatorio origem = OrigemRelatorio::Nenhuma;
    bool cnpjObrigatorio = true;
    QString nomeCnpj = QStringLiteral("EdtCnpjCpf");
    QString rotuloCnpj = QStringLiteral("[ CNPJ - CPF ]");
};

class TFiltroClienteRelatorio : public QObject {
    Q_OBJECT
public:
    // Places the customer row (and, when asked, the origin) on `grade` from `linha` on.
    TFiltroClienteRelatorio(QWidget* tela, QGridLayout* grade, int linha, const CamposClienteRelatorio& campos);

    QString Cnpj() const;
    QString Raiz() const;
    QString NomeCliente() const;
    QString Origem() const;

    // "Preenchimento obrigatório dos campos em Vermelho." and the focus on the tax id; false.
    bool RecusaIncompleto() const;

    void EdtCnpjCpfExit();
    void SbPesqClienteClick();
    void EdtOrigemExit();
    void SbPesqOrigemClick();

    QLineEdit* EdtCnpjCpf;
    QAbstractButton* SbPesqCliente;
    QLineEdit* EdtCliente;
    QLineEdit* EdtOrigem = nullptr;
    QAbstractButton* SbPesqOrigem = nullptr;

private:
    QWidget* m_tela;
};

// The company root the reports compare: the first 8 characters of a tax id.
QString RaizCnpj(const QString& cnpj);
