#pragma once

// "Preview": converts a batch of dispatch notes into their road (CTR) or air (CTA) documents after
// showing each ND's tax preview. The caller fills the list (MontaItemPreviewFiscal), gives the
// kind and its batch rows, and shows the dialog; "&Aplicar" hands each ticked ND to a hidden
// TFRelCtrc or TFRelHouse. The list and the run are documents/UPreviewFiscal. The dialog also
// carries the house printer text, which the shared house print asks it for.

#include "documents/UPreviewFiscal.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace korv::db {
class Dataset;
}

class TFRelPreviewFiscal : public QDialog {
    Q_OBJECT
public:
    explicit TFRelPreviewFiscal(QWidget* parent = nullptr);
    ~TFRelPreviewFiscal() override;

    QTreeWidget* ListView;
    QCheckBox *ckMensagem, *ckImpress, *ckDacte;
    QPushButton *Btn_Enviar, *Sair, *Button1;
    QProgressBar* pgbar;
    QWidget* pnCancelar;
    QLabel* pnmsg;
    QMenu* PopupMenu;
    QAction* Exportar1;

    int Copias = 1;
    bool ImprimeDANFEs = false;

    void DefineLotePreviewFiscal(int tipo, korv::db::Dataset& lote);
    void MarcaLoteComErros();
    // One ND of the list, as MontaItemPreviewFiscal built it.
    void AdicionaItem(const ItemPreviewFiscal& item);
    void AdicionaItens(const std::vector<ItemPreviewFiscal>& itens);
    TLotePreviewFiscal& Lote() { return *m_lote; }

    void Btn_EnviarClick();
    void Button1Click();
    void ckImpressClick();
    void ckDacteClick();
    void Exportar1Click();
    void ListViewColumnClick(int coluna);

    // `grupo`: the company group's three-letter code; `nd`: the number, or group "-" number.
    // False (and a message) when nothing was printed.
    Q_INVOKABLE bool ImprimeHouseTexto(const QString& grupo, const QString& nd);
    Q_INVOKABLE bool ImprimeHouseTexto(const QString& grupo, int nd);

private:
    void montaTela();
    void mostraItens();
    void leMarcas();
    void ConverteNDLote(int tipo, const PedidoConversaoFiscal& pedido);
    // The hidden road or air screen, owned by the dialog, through its engine entry.
    void ConverteCTRCLote(const PedidoConversaoFiscal& pedido);
    void ConverteCTALote(const PedidoConversaoFiscal& pedido);
    void status(const QString& texto);

    std::unique_ptr<TLotePreviewFiscal> m_lote;
    std::unique_ptr<QStringList> m_pdfs;
};
