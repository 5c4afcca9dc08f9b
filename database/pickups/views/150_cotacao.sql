-- The quotations as the history reads them: every column, the texts the history shows for the
-- places, the tariff kind and the location, and the selection mark, always "N" when read.
create view dbo.view_cotacao_historico as
select h.*,
       h.sig_origem || ' / ' || h.sig_destino as orig_dest,
       case h.tipo_tarifa when 'A' then 'TARIFA AÉREA' when 'C' then 'TARIFA FRACIONADA'
                          when 'E' then 'TARIFA EXPRESSA' when 'R' then 'TARIFA RODOVIÁRIA'
                          else 'TARIFA INDEFINIDA' end::varchar(20) as tarifa_desc,
       case h.localizacao when 'C' then 'CAPITAL' when 'I' then 'INTERIOR' else 'INDEFINIDA' end::varchar(10)
         as localizacao_desc,
       'N'::varchar(1) as sel
  from dbo.cotacao_historico h;

-- A quotation found by its number, with the names of its payer, sender and recipient.
create view dbo.view_pesquisa_cotacao as
select p.nome as nome_pagador, h.data_hora, h.usuario, h.total_frete, h.sig_origem, h.sig_destino,
       r.nome as nome_remetente, d.nome as nome_destinatario, h.peso_taxado, h.qtde_vol, h.vl_declarado,
       h.observacao, h.aceita, h.cod_cnpj_cpf, h.cod_cotacao
  from dbo.cotacao_historico h
  left join dbo.cliente p on p.codigo_cnpj_cpf = h.cod_cnpj_cpf
  left join dbo.cliente r on r.codigo_cnpj_cpf = h.rem_cod_cnpj_cpf
  left join dbo.cliente d on d.codigo_cnpj_cpf = h.dest_cod_cnpj_cpf;
