-- What an airline's dispatch minute of a waybill prints: the waybill with its consignee, the
-- airline and the branch's insurance in one row, and the invoices (NF) of its dispatch notes.

create function dbo.stored_minuta_awb(transp varchar(3), awb varchar(20))
returns table (frap varchar(1), imprimir varchar(1), contacorrente varchar(50), seguradora varchar(30),
               apolice varchar(30), cnpj_expedidor varchar(14), nome_cliente varchar(40), codigo_cnpj_cpf varchar(14),
               insc_est varchar(15), endereco varchar(40), endereco_nr varchar(6), bairro varchar(20), cep varchar(8),
               fone varchar(20), descricao varchar(60), sig_estado varchar(2), emissor varchar(10), qtdevolumes integer,
               peso_real numeric(19,4), pesocubadototal numeric(19,4), embalagem varchar(40), conteudo varchar(20),
               awb varchar(20), ds_servico_awb varchar(255), via varchar(3), valor_dec_transp numeric(19,4),
               nome_transportadora varchar(255), cnpj_transportadora varchar(14), insc_est_transportadora varchar(15),
               endereco_transportadora varchar(80), bairro_transportadora varchar(20), cidade_transportadora varchar(60),
               estado_transportadora varchar(2))
language sql stable as $$
  select a.frap, a.imprimir, t.contacorrente, g.seguradora, g.apolice, a.cnpj_expedidor, a.nome_cliente,
         a.codigo_cnpj_cpf, a.insc_est, a.endereco, a.endereco_nr, a.bairro, a.cep, a.fone,
         d.descricao::varchar(60), d.sig_estado::varchar(2), a.emissor, a.qtdevolumes, a.peso_real,
         coalesce((select sum(n.quant_tot_pesocubado) from dbo.awb_nds i
                     join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
                    where i.sig_transportadora = a.sig_transportadora and i.sig_awb = a.awb), 0)::numeric(19,4),
         a.embalagem, a.conteudo, a.awb,
         (select s.ds_servicotransp from dbo.tarawbexpressavarig s where s.id_servicotransp = a.id_servico)::varchar(255),
         a.via, a.valor_dec_transp, t.nome, t.cnpj, t.insc_est,
         concat_ws(' ', nullif(btrim(t.endereco_log), ''), nullif(btrim(t.endereco), ''),
                   nullif(btrim(t.endereco_nr), ''), nullif(btrim(t.endereco_compl), ''))::varchar(80),
         t.bairro, c.descricao::varchar(60), c.sig_estado::varchar(2)
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
    left join dbo.cidade d on d.codigo = a.cod_cidade
    left join dbo.cidade c on c.codigo = t.cod_cidade
    left join dbo.grupoempresa g on g.codigo = (select i.cod_grupoempresa from dbo.identidade_sessao() i)
   where a.sig_transportadora = upper(btrim($1)) and a.awb = btrim($2)
$$;

-- The invoices of the waybill's dispatch notes, in the order the notes joined it and the order of
-- each note's invoices.
create function dbo.getawbndnf(transp varchar(3), awb varchar(20))
returns table (numero_notafiscal varchar(9), valor_notafiscal numeric(19,4))
language sql stable as $$
  select f.numero_notafiscal, f.valor_notafiscal
    from dbo.awb_nds i
    join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = i.cod_grupoempresa and f.numero_nd = i.numero_nd
   where i.sig_transportadora = upper(btrim($1)) and i.sig_awb = btrim($2)
   order by i.dh_inclusao, i.cod_grupoempresa, i.numero_nd, f.sequencia_notafiscal
$$;
