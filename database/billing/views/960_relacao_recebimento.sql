-- The receipts: each invoice whose bank entry date is recorded, with its client and collecting
-- bank, for the receipts report (by client or by the day of entry).
create view dbo.view_relacao_recebimento as
  select f.cod_grupoempresa, f.numero_fat, f.letra, f.cod_cnpj_cpf, c.nome as cliente_nome, f.sig_banco,
         b.descricao as banco_descricao, f.data_emissao, f.data_vencimento, f.data_acao_recebido,
         f.data_acao_recebido::date as dia_recebido, f.tot_bruto, f.desconto, f.tot_liquido, f.credito_fin,
         f.tot_liquido_fin, f.status_pcbi
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    left join dbo.banco b on b.sigla = f.sig_banco
   where f.data_acao_recebido is not null;
