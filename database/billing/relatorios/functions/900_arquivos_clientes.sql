-- Files of single customers: the invoice spreadsheets mailed to them, their courtesy list, and
-- the Embratel freight spreadsheets of cost-centre invoice batches. Customers are told apart by
-- settings rows of dbo.configemail (dsform = the screen, cdsessao "RAIZ" for a tax-number root,
-- "CNPJ" for a whole tax id), never by constants.

-- The tax-number roots (8 digits) a screen's settings name: its "RAIZ" rows and the roots of its
-- "CNPJ" rows.
create function dbo.raizes_cliente_configuradas(tela varchar)
returns setof varchar
language sql stable as $$
  select distinct left(regexp_replace(x.emaillist, '[^0-9]', '', 'g'), 8)::varchar
    from dbo.configemail x
   where x.dsform = tela and x.cdsessao in ('RAIZ', 'CNPJ') and x.inativo = 0
     and regexp_replace(x.emaillist, '[^0-9]', '', 'g') <> ''
$$;

-- The NDs of the invoices numbered fat_ini to fat_fim of the customer the screen's settings name
-- (tela), one row per ND of a live item, in invoice and ND order. A screen with a "CNPJ" row
-- takes that tax id's invoices only; otherwise those of its roots. Invoices of other customers
-- in the same range never come in.
create function dbo.planilha_envio_fatura(tela varchar, fat_ini integer, fat_fim integer)
returns table (fatura integer, grupo_fatura integer, emissao timestamp, vencimento timestamp, cnpj_cliente varchar,
               nd varchar, data_nd timestamp, origem varchar, destino varchar, remetente varchar, destinatario varchar,
               valor_nf numeric, volumes numeric, peso_taxado numeric, frete numeric)
language sql stable as $$
  select v.ext_cod_fatura, v.cod_grupoempresa_fat, v.data_fatura, v.data_vencimento, v.cod_cnpj_cpf::varchar, v.nd::varchar,
         v.data_nd, v.origem::varchar, v.destino::varchar, v.remetente::varchar, v.destinatario::varchar,
         v.valor_tot_nota_fiscal, v.quant_tot_volume::numeric, v.quant_tot_pesotaxado, v.valor_tot_frete_nd
    from dbo.view_relatorio_fatura_prolan v
    join dbo.fatura f on f.cod_grupoempresa = v.cod_grupoempresa_fat and f.numero_fat = v.ext_cod_fatura
   where v.ext_cod_fatura between fat_ini and fat_fim
     and f.status_pcbi <> 'C'
     and case when exists (select 1 from dbo.configemail x where x.dsform = tela and x.cdsessao = 'CNPJ' and x.inativo = 0)
              then v.cod_cnpj_cpf in (select regexp_replace(x.emaillist, '[^0-9]', '', 'g') from dbo.configemail x
                                       where x.dsform = tela and x.cdsessao = 'CNPJ' and x.inativo = 0)
              else left(v.cod_cnpj_cpf, 8) in (select r from dbo.raizes_cliente_configuradas(tela) r) end
   order by v.ext_cod_fatura, v.cod_grupoempresa, v.num_nd
$$;

-- The Noritsu layout: the rows of the invoice report view (dbo.view_relatorio_fatura_cliente)
-- of the range, of the customer's roots.
create function dbo.planilha_envio_fatura_cliente(tela varchar, fat_ini integer, fat_fim integer)
returns table (fatura integer, emissao timestamp, vencimento timestamp, cnpj_cliente varchar, grupo_nd integer,
               numero_nd integer, data_nd timestamp, origem varchar, destino varchar, peso_taxado numeric,
               valor_nf numeric, tarifa numeric, advalorem numeric, coleta numeric, despacho numeric, entrega numeric,
               outros_valores numeric, desconto numeric, frete numeric, observacao varchar)
language sql stable as $$
  select v.ext_cod_fatura, v.data_emissao, v.data_vencimento, v.cod_cnpj_cpf::varchar, v.cod_grupoempresa, v.numero_nd,
         v.data_emissao_nd, v.rem_siglaaerea::varchar, v.dest_siglaaerea::varchar, v.quant_tot_pesotaxado,
         v.valor_tot_nota_fiscal, v.tarifa_valor, v.advalorem_valor, v.coleta_valor, v.despacho_valor, v.entrega_valor,
         coalesce(v.hotsituation_valor, 0) + coalesce(v.redespacho_valor, 0) + coalesce(v.suframa_valor, 0)
           + coalesce(v.outros_valor, 0) + coalesce(v.emergencia_valor, 0),
         v.desconto_valor, v.valor_tot_frete_nd, btrim(v.outros)::varchar
    from dbo.view_relatorio_fatura_cliente v
   where v.ext_cod_fatura between fat_ini and fat_fim
     and left(v.cod_cnpj_cpf, 8) in (select r from dbo.raizes_cliente_configuradas(tela) r)
   order by v.ext_cod_fatura, v.cod_grupoempresa, v.numero_nd
$$;

-- The courtesy NDs of the Ingenico list: every ND not cancelled, made a courtesy, whose sender,
-- recipient or third party is of a root of the setting, with its issue date; the screen selects
-- its period through dbo.cortesias_ingenico.
create view dbo.view_relatorio_cortesia_ingenico as
  select n.cod_grupoempresa, n.numero_nd, n.data_emissao, n.quant_tot_pesotaxado, n.quant_tot_volume,
         n.valor_tot_nota_fiscal, n.rem_nome, n.rem_cidade, n.rem_estado, n.dest_nome, n.dest_cidade, n.dest_estado,
         n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf
    from dbo.nota_despacho n
   where n.cortesia = 'S' and coalesce(n.status, '') <> 'C';

-- The courtesy NDs of a root issued from the start day 00:00:00 to the end day 23:59:59.
create function dbo.cortesias_ingenico(raiz varchar, inicio date, fim date)
returns table (cod_grupoempresa integer, numero_nd integer, data_emissao timestamp, quant_tot_pesotaxado numeric,
               quant_tot_volume numeric, valor_tot_nota_fiscal numeric, rem_nome varchar, rem_cidade varchar,
               rem_estado varchar, dest_nome varchar, dest_cidade varchar, dest_estado varchar)
language sql stable as $$
  select v.cod_grupoempresa, v.numero_nd, v.data_emissao, v.quant_tot_pesotaxado, v.quant_tot_volume::numeric,
         v.valor_tot_nota_fiscal, v.rem_nome::varchar, v.rem_cidade::varchar, v.rem_estado::varchar, v.dest_nome::varchar,
         v.dest_cidade::varchar, v.dest_estado::varchar
    from dbo.view_relatorio_cortesia_ingenico v
   where v.data_emissao >= inicio and v.data_emissao < fim + 1
     and length(btrim(raiz)) = 8
     and (dbo.cnpj_da_raiz(v.rem_cod_cnpj_cpf, raiz) or dbo.cnpj_da_raiz(v.dest_cod_cnpj_cpf, raiz)
          or dbo.cnpj_da_raiz(v.ter_cod_cnpj_cpf, raiz))
$$;

-- Bull: before its spreadsheet is asked, the range is checked: an invoice of the range of
-- another customer, cancelled or missing is simply not taken; nothing is answered.
create function dbo.stored_arquivo_faturas_bull_verifica(cod_grupoempresa integer, fatura_ini integer, fatura_fim integer)
returns void
language plpgsql as $$
begin
  if fatura_ini is null or fatura_fim is null or fatura_fim < fatura_ini then
    raise exception 'Faixa de faturas inválida.';
  end if;
end;
$$;

-- The Bull spreadsheet: the NDs of Bull's invoices of the company group and range.
create function dbo.stored_planilha_fatura_bull(dt_ini varchar, dt_fim varchar, grupo integer, fatura_ini integer,
  fatura_fim integer)
returns table (fatura integer, emissao timestamp, vencimento timestamp, cnpj_cliente varchar, nd varchar,
               data_nd timestamp, origem varchar, destino varchar, remetente varchar, destinatario varchar,
               valor_nf numeric, volumes numeric, peso_taxado numeric, frete numeric)
language sql stable as $$
  select p.fatura, p.emissao, p.vencimento, p.cnpj_cliente, p.nd, p.data_nd, p.origem, p.destino, p.remetente,
         p.destinatario, p.valor_nf, p.volumes, p.peso_taxado, p.frete
    from dbo.planilha_envio_fatura('FRelFatura_Bull', fatura_ini, fatura_fim) p
   where p.grupo_fatura = grupo
$$;

-- The invoices of cost-centre batch id_cc (0: of any batch), of the company group of sigla
-- cd_cc when given and issued in the period when given ("dd/mm/yyyy" texts; blank: open).
create function dbo.getfaturascc(id_cc integer, cd_cc varchar default null, dt_ini varchar default null,
  dt_fim varchar default null)
returns table (id_faturacc integer, numero_fat integer, cod_grupoempresafat integer, sigla varchar, data_emissao timestamp,
               cod_cnpj_cpf varchar, nome varchar, tot_liquido numeric, pre_fatura varchar, status_pcbi varchar)
language plpgsql stable as $$
declare
  inicio date := case when nullif(btrim(dt_ini), '') is not null then to_date(btrim(dt_ini), 'DD/MM/YYYY') end;
  fim date := case when nullif(btrim(dt_fim), '') is not null then to_date(btrim(dt_fim), 'DD/MM/YYYY') end;
begin
  return query
    select c.id_faturacc, f.numero_fat, f.cod_grupoempresa, g.sigla::varchar, f.data_emissao, f.cod_cnpj_cpf::varchar,
           cl.nome::varchar, f.tot_liquido, f.pre_fatura::varchar, f.status_pcbi::varchar
      from dbo.fatura_cc_item c
      join dbo.fatura f on f.cod_grupoempresa = c.cod_grupoempresafat and f.numero_fat = c.numero_fat
      join dbo.grupoempresa g on g.codigo = f.cod_grupoempresa
      left join dbo.cliente cl on cl.codigo_cnpj_cpf = f.cod_cnpj_cpf
     where (coalesce(id_cc, 0) = 0 or c.id_faturacc = id_cc)
       and (nullif(btrim(cd_cc), '') is null or upper(g.sigla) = upper(btrim(cd_cc)))
       and (inicio is null or f.data_emissao >= inicio)
       and (fim is null or f.data_emissao < fim + 1)
     order by c.id_faturacc, c.seq;
end;
$$;

-- Flags an invoice as a pre-invoice or not; a cancelled or settled invoice is refused.
create function dbo.stored_atualiza_fatura_pre(grp integer, fat integer, preemissao boolean, out ret_msg varchar(255))
language plpgsql as $$
declare
  f dbo.fatura;
begin
  select * into f from dbo.fatura x where x.cod_grupoempresa = grp and x.numero_fat = fat for update;
  if not found then
    ret_msg := format('Fatura %s-%s não cadastrada.', grp, fat);
  elsif f.status_pcbi <> 'P' then
    ret_msg := format('Fatura %s-%s não está pendente.', grp, fat);
  else
    update dbo.fatura x set pre_fatura = case when coalesce(preemissao, false) then 'S' else 'N' end
     where x.cod_grupoempresa = grp and x.numero_fat = fat;
  end if;
end;
$$;

-- Takes every ND off the invoices of the batch (of the company group of sigla ds, when given),
-- as the invoice screen takes one off; every invoice must be pending, else nothing changes.
create function dbo.stored_excluir_itens_fatura_cc(id integer, ds varchar default null)
returns void
language plpgsql as $$
declare
  f record;
  i record;
  r record;
begin
  for f in select x.cod_grupoempresafat as g, x.numero_fat as n, x.status_pcbi
             from dbo.getfaturascc(coalesce(id, 0), ds, null, null) x
            where coalesce(id, 0) <> 0 loop
    if f.status_pcbi <> 'P' then
      raise exception 'A fatura %-% não está pendente: nenhuma ND foi excluída.', f.g, f.n;
    end if;
    for i in select t.cod_grupoempresa, t.num_nd from dbo.faturaitem t
              where t.cod_grupoempresa_fat = f.g and t.num_fat = f.n and coalesce(t.status, '') <> 'C' loop
      select * into r from dbo.stored_iae_faturaitem('E', f.g, f.n, i.cod_grupoempresa, i.num_nd, null, true);
      if nullif(btrim(r.retornamsg), '') is not null then
        raise exception '%', r.retornamsg;
      end if;
    end loop;
    perform dbo.recalcula_totais_fatura(f.g, f.n);
  end loop;
end;
$$;

-- The Embratel freight spreadsheet of one invoice: its NDs with their NFs and charges. field2 is
-- the Embratel tax id the screen sends; an invoice of another customer gives no rows.
create function dbo.stored_planilha_fretes_embratel(field0 varchar, field1 varchar, field2 varchar, field3 integer,
  field4 integer, field5 varchar, field6 varchar, field7 varchar)
returns table (fatura integer, grupo_nd integer, numero_nd integer, data_nd timestamp, notas_fiscais varchar,
               origem varchar, destino varchar, remetente varchar, destinatario varchar, volumes numeric,
               peso_taxado numeric, valor_nf numeric, tarifa numeric, advalorem numeric, outros_valores numeric,
               icms numeric, frete numeric)
language sql stable as $$
  select f.numero_fat, n.cod_grupoempresa, n.numero_nd, n.data_emissao,
         (select string_agg(x.numero_notafiscal, ', ' order by x.sequencia_notafiscal) from dbo.nota_despacho_notafiscal x
           where x.cod_grupoempresa = n.cod_grupoempresa and x.numero_nd = n.numero_nd)::varchar,
         n.rem_siglaaerea::varchar, n.dest_siglaaerea::varchar, n.rem_nome::varchar, n.dest_nome::varchar,
         n.quant_tot_volume::numeric, n.quant_tot_pesotaxado, n.valor_tot_nota_fiscal, n.tarifa_valor, n.advalorem_valor,
         coalesce(n.coleta_valor, 0) + coalesce(n.despacho_valor, 0) + coalesce(n.entrega_valor, 0)
           + coalesce(n.hotsituation_valor, 0) + coalesce(n.redespacho_valor, 0) + coalesce(n.outros_valor, 0)
           + coalesce(n.emergencia_valor, 0) + coalesce(n.acrescimo_valor, 0),
         n.ext_valor_icms, n.valor_tot_frete_nd
    from dbo.fatura f
    join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                         and coalesce(i.status, '') <> 'C'
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd
   where f.numero_fat = field3 and f.cod_grupoempresa = field4
     and left(f.cod_cnpj_cpf, 8) = left(regexp_replace(coalesce(field2, ''), '[^0-9]', '', 'g'), 8)
   order by n.cod_grupoempresa, n.numero_nd
$$;
