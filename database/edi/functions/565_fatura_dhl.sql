-- DHL's invoice file (DOCCOB): the invoices of a run, their fiscal documents and the rows of the
-- records 352 to 354.

-- The fiscal document of each dispatch note of an invoice: its CTRC number (the note's number when
-- it has none), series, kind, issue date and the CT-e key of its latest CT-e.
create function dbo.getdoctofiscalfatura(cod_grupoempresa_fat integer, num_fat integer)
returns table (cod_grupoempresa integer, numero_nd integer, cod_fiscal varchar, serie_doc_fiscal varchar,
               tp_doc_fiscal varchar, data_hora_fiscal timestamp, cd_cte varchar, vivo boolean)
language sql stable as $$
  select nd.cod_grupoempresa, nd.numero_nd, coalesce(nd.ext_cod_ctrc, nd.numero_nd)::varchar, nd.serie_doc_fiscal,
         nd.tipo_nd_ctrc, nd.data_emissao,
         (select c.cd_cte from dbo.cte c
           where c.cod_grupoempresa = nd.cod_grupoempresa and c.numero_nd = nd.numero_nd
           order by c.dt_emissao desc limit 1),
         nd.ext_cod_ctrc is not null and coalesce(nd.status, '') <> 'C'
    from dbo.faturaitem fi
    join dbo.nota_despacho nd on nd.cod_grupoempresa = fi.cod_grupoempresa and nd.numero_nd = fi.num_nd
   where fi.cod_grupoempresa_fat = getdoctofiscalfatura.cod_grupoempresa_fat and fi.num_fat = getdoctofiscalfatura.num_fat
$$;

-- The invoices of a run: with `num_fat` 0 those of company group 1 tied to a pre-invoice whose
-- closing period lies within the dates, else that invoice of company group 1; cancelled invoices
-- never. `tp_fiscalok` tells that every dispatch note of the invoice has a live fiscal document.
create function dbo.stproc_fatura_dhl(dt_ini date, dt_fim date, tp integer, num_fat integer)
returns table (numero_fat integer, data_emissao date, data_vencimento date, tot_liquido numeric, desconto numeric,
               banco varchar, num_prefat_dhl integer, cod_grupoempresa integer, descricao varchar, agencia varchar,
               contacorrente varchar, cod_emp_banco varchar, sigla varchar, mora numeric, dt_ini_fechamento date,
               dt_fim_fechamento date, cod_cnpj_cpf varchar, tp_fiscalok boolean)
language sql stable as $$
  select f.numero_fat, f.data_emissao::date, f.data_vencimento::date, f.tot_liquido, f.desconto, b.banco,
         f.num_prefat_dhl, f.cod_grupoempresa, b.descricao, b.agencia, b.contacorrente, b.cod_emp_banco, b.sigla,
         coalesce(b.mora, 0), p.dt_ini_fechamento, p.dt_fim_fechamento, f.cod_cnpj_cpf,
         not exists (select 1 from dbo.getdoctofiscalfatura(f.cod_grupoempresa, f.numero_fat) d where not d.vivo)
    from dbo.fatura f
    left join dbo.banco b on b.sigla = f.sig_banco
    left join dbo.dhlprefat p on p.num_prefat = f.num_prefat_dhl
   where f.cod_grupoempresa = 1 and f.status_pcbi <> 'C'
     and case when coalesce(num_fat, 0) = 0
              then p.dt_ini_fechamento >= dt_ini and p.dt_fim_fechamento <= dt_fim
              else f.numero_fat = num_fat end
   order by f.numero_fat
$$;

-- The PIS/COFINS field of record 353 (176 characters): the payer's freight kind, the ICMS, the
-- freight and its PIS and COFINS at the installation's rates, the document model and the CT-e key.
create function dbo.field_pis_confis_dhl(cif_fob varchar, valor_icms numeric, frete numeric, cd_cte varchar)
returns text
language sql stable as $$
  with aliq as (
    select coalesce((select nullif(btrim(valor), '') from dbo.edi_parametro where chave = 'DHL_ALIQ_PIS'), '0165') as pis,
           coalesce((select nullif(btrim(valor), '') from dbo.edi_parametro where chave = 'DHL_ALIQ_COFINS'), '0760') as cofins),
  v as (select round(coalesce(frete, 0), 2) as frete from aliq)
  select coalesce(case cif_fob when 'T' then 'C' else cif_fob end, ' ')
         || lpad((round(coalesce(valor_icms, 0), 2) * 100)::bigint::text, 15, '0') || '1'
         || lpad((v.frete * 100)::bigint::text, 15, '0')
         || lpad(a.pis, 4, '0') || lpad((round(v.frete * a.pis::numeric / 10000, 2) * 100)::bigint::text, 15, '0')
         || lpad(a.cofins, 4, '0') || lpad((round(v.frete * a.cofins::numeric / 10000, 2) * 100)::bigint::text, 15, '0')
         || '57' || '00' || repeat('0', 44) || '5050' || repeat('0', 9) || '0' || rpad(coalesce(cd_cte, ''), 44)
    from aliq a, v
$$;

-- The rows of records 352 to 354 of a run, one per invoice, dispatch note and NF, in the order of
-- the invoices, the notes and the NFs. Mode 1: the pre-invoices imported from DHL whose invoices
-- stproc_fatura_dhl gives for the dates (the protocol is the note of the invoice with that number);
-- mode 0: the typed invoice's own notes and NFs with the texts the clerk typed. `nf_numerica` is
-- false for a note without a numeric NF (the file leaves it out).
create function dbo.stored_prefat_dhl(modo integer, dt_ini date, dt_fim date, num_fat integer default 0,
                                      deposito varchar default '', cliente_dhl varchar default '',
                                      transp varchar default '', fech_ini date default null, fech_fim date default null,
                                      roteiro varchar default '', m3 varchar default '')
returns table (numero_fat integer, num_prefa_prf integer, num_protocolo integer, num_nf varchar, cd_deposito varchar,
               nome_cli_dhl varchar, cd_transp varchar, cgc_fornec varchar, tp_frete varchar, mdl_frete varchar,
               tp_freteurb varchar, vlr_bloqueio numeric, dt_ini_fechamento date, dt_fim_fechamento date,
               cod_fiscal varchar, data_hora_fiscal date, tot_frete_korv numeric, rem_estado varchar,
               dest_estado varchar, cidade_dest varchar, dest_cod_cnpj_cpf varchar, dest_nome varchar,
               ext_aliq_icms numeric, tarifa_korv numeric, tot_peso_korv numeric, quant_tot_pesocubado numeric,
               tot_nf_korv numeric, entrega_korv numeric, emergencia_korv numeric, field_pis_confis text,
               dt_nf_emissao date, peso_nf numeric, volume_nf numeric, valor_notafiscal_ntf numeric,
               num_roteiro varchar, metro varchar, cgc_dest varchar, nome_dest varchar, nf_numerica boolean)
language plpgsql stable as $$
#variable_conflict use_column
begin
  return query
  with fat as (
    select f.*, row_number() over (order by f.numero_fat) as ordem
      from dbo.stproc_fatura_dhl(dt_ini, dt_fim, 0, case when modo = 0 then num_fat else 0 end) f),
  linhas as (
    select f.ordem, f.numero_fat, p.num_prefat as prefat, c.num_protocolo as protocolo, n.num_nf as nf,
           p.cd_deposito as dep, p.nome_cli_dhl as cli, p.cd_transp as tr, p.cgc_fornec as fornec, p.tp_frete as tpf,
           c.mdl_frete as mdl, p.tp_freteurb as urb, p.vlr_bloqueio as bloq, p.dt_ini_fechamento as ini,
           p.dt_fim_fechamento as fim, fi.cod_grupoempresa as grupo, n.dt_nf_emissao as dt_nf, n.peso_nf as peso,
           n.volume as vol, n.num_roteiro as rot, ''::varchar as met, n.cgc_dest as cgc, n.nome_dest as nome,
           n.cidade_dest as cid, f.cod_grupoempresa as grupo_fat
      from fat f
      join dbo.dhlprefat p on p.num_prefat = f.num_prefat_dhl
      join dbo.dhlconhecimento c on c.num_prefat = p.num_prefat
      join dbo.dhlnf n on n.num_prefat = c.num_prefat and n.num_protocolo = c.num_protocolo
      left join dbo.faturaitem fi on fi.cod_grupoempresa_fat = f.cod_grupoempresa and fi.num_fat = f.numero_fat
                                 and fi.num_nd = c.num_protocolo
     where modo = 1
    union all
    select f.ordem, f.numero_fat, f.numero_fat, nd.numero_nd, btrim(nf.numero_notafiscal), deposito, cliente_dhl,
           transp, dbo.getpagador(nd.cod_grupoempresa, nd.numero_nd, 'C'), 'I', 'N', 'N', 0, fech_ini, fech_fim,
           nd.cod_grupoempresa, nf.data_notafiscal, 0, 0.0001, roteiro, m3, nd.dest_cod_cnpj_cpf, nd.dest_nome,
           nd.dest_cidade, f.cod_grupoempresa
      from fat f
      join dbo.faturaitem fi on fi.cod_grupoempresa_fat = f.cod_grupoempresa and fi.num_fat = f.numero_fat
      join dbo.nota_despacho nd on nd.cod_grupoempresa = fi.cod_grupoempresa and nd.numero_nd = fi.num_nd
      join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = nd.cod_grupoempresa and nf.numero_nd = nd.numero_nd
     where modo = 0)
  select l.numero_fat, l.prefat, l.protocolo, l.nf, l.dep, l.cli, l.tr, l.fornec, l.tpf, l.mdl, l.urb, l.bloq, l.ini,
         l.fim, coalesce(d.cod_fiscal, l.protocolo::varchar), coalesce(d.data_hora_fiscal, nd.data_emissao)::date,
         nd.valor_tot_frete_nd, nd.rem_estado, nd.dest_estado, l.cid, nd.dest_cod_cnpj_cpf, nd.dest_nome,
         nd.ext_aliq_icms, nd.tarifa_valor, nd.quant_tot_pesotaxado, nd.quant_tot_pesocubado, nd.valor_tot_nota_fiscal,
         nd.entrega_valor, nd.emergencia_valor,
         dbo.field_pis_confis_dhl(nd.cif_fob, nd.ext_valor_icms, nd.valor_tot_frete_nd, d.cd_cte),
         l.dt_nf, l.peso, l.vol,
         (select k.valor_notafiscal from dbo.nota_despacho_notafiscal k
           where k.cod_grupoempresa = nd.cod_grupoempresa and k.numero_nd = nd.numero_nd
             and ltrim(btrim(k.numero_notafiscal), '0') = ltrim(l.nf, '0') limit 1),
         l.rot, l.met, l.cgc, l.nome,
         exists (select 1 from dbo.nota_despacho_notafiscal k
                  where k.cod_grupoempresa = nd.cod_grupoempresa and k.numero_nd = nd.numero_nd and k.nf is not null)
    from linhas l
    left join dbo.nota_despacho nd on nd.cod_grupoempresa = l.grupo and nd.numero_nd = l.protocolo
    left join dbo.getdoctofiscalfatura(l.grupo_fat, l.numero_fat) d on d.cod_grupoempresa = l.grupo and d.numero_nd = l.protocolo
   order by l.ordem, l.prefat, l.protocolo, lpad(l.nf, 9, '0');
end $$;
