-- The performance reports look a client's notes up by the root of any of its three parties'
-- CNPJ/CPF within a period of issue.
create index if not exists nota_despacho_emissao on dbo.nota_despacho (data_emissao);
create index if not exists nota_despacho_raiz_destinatario on dbo.nota_despacho (left(dest_cod_cnpj_cpf, 8), data_emissao);
create index if not exists nota_despacho_raiz_terceiro on dbo.nota_despacho (left(ter_cod_cnpj_cpf, 8), data_emissao);
create index if not exists nota_despacho_raiz_rem_emissao on dbo.nota_despacho (left(rem_cod_cnpj_cpf, 8), data_emissao);
create index if not exists nota_despacho_alteracoes_data on dbo.nota_despacho_alteracoes (data_hora);
