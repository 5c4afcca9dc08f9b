-- The notes an invoice of goods travelled in, as the NF lookup lists them: the NF rows carrying
-- the number, narrowed by the NF value, the payer and the sender. With `contem` the parties are
-- compared by the root of their tax id (the company's first eight digits), so any branch of the
-- payer or sender matches; it needs a party. "Comprovante" tells where the note's delivery proof
-- stands on its way back (pouches and archive).
create function dbo.stored_pesquisa_nota_fiscal(nf varchar, valor numeric, pagador varchar, remetente varchar,
                                                contem integer)
returns table ("COD_GRUPOEMPRESA" integer, "NUMERO_ND" integer, "DATA_EMISSAO" timestamp,
               "NUMERO_NOTAFISCAL" varchar(9), "ds_StatusEnvioComprovante" varchar(30), "STATUS" varchar(1),
               "REM_COD_CNPJ_CPF" varchar(14), "REM_NOME" varchar(100), "REM_SIGLAAEREA" varchar(3),
               "REM_ENDERECO" varchar(40), "REM_CIDADE" varchar(50), "REM_ESTADO" varchar(2),
               "DEST_COD_CNPJ_CPF" varchar(14), "DEST_NOME" varchar(100), "DEST_SIGLAAEREA" varchar(3),
               "DEST_ENDERECO" varchar(40), "DEST_CIDADE" varchar(50), "DEST_ESTADO" varchar(2),
               "CIF_FOB" varchar(1), "DATA_NOTAFISCAL" date, "VALOR_NOTAFISCAL" numeric(19,4),
               "VALOR_TOT_FRETE_ND" numeric(19,4), "QUANT_TOT_PESOTAXADO" numeric(19,4), "QtNFs" bigint,
               "QUANT_TOT_VOLUME" integer, "Preemissao" varchar(1), "NFs" text, ds_servico varchar(255),
               cod_grupoempresa integer, numero_nd integer)
language plpgsql stable as $$
declare
  por_raiz boolean := coalesce(contem, 0) = 1;
begin
  if btrim(coalesce(stored_pesquisa_nota_fiscal.nf, '')) = '' then
    raise exception 'Informe o Número da NF!';
  end if;
  if por_raiz and coalesce(btrim(pagador), '') = '' and coalesce(btrim(remetente), '') = '' then
    raise exception 'Informe o CNPJ do Pagador ou do Remetente!';
  end if;
  return query
  with achadas as (
    select f.cod_grupoempresa, f.numero_nd, f.numero_notafiscal, f.data_notafiscal, f.valor_notafiscal
      from dbo.nota_despacho_notafiscal f
     where f.numero_notafiscal = btrim(stored_pesquisa_nota_fiscal.nf)
       and (stored_pesquisa_nota_fiscal.valor is null or f.valor_notafiscal = stored_pesquisa_nota_fiscal.valor))
  select n.cod_grupoempresa, n.numero_nd, n.data_emissao, a.numero_notafiscal,
         dbo.status_envio_comprovante_nd(n.cod_grupoempresa, n.numero_nd), n.status,
         n.rem_cod_cnpj_cpf, n.rem_nome, n.rem_siglaaerea, n.rem_endereco, n.rem_cidade, n.rem_estado,
         n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_siglaaerea, n.dest_endereco, n.dest_cidade, n.dest_estado,
         n.cif_fob, a.data_notafiscal, a.valor_notafiscal, n.valor_tot_frete_nd, n.quant_tot_pesotaxado,
         (select count(*) from dbo.nota_despacho_notafiscal t
           where t.cod_grupoempresa = n.cod_grupoempresa and t.numero_nd = n.numero_nd),
         n.quant_tot_volume, n.preemissao,
         (select string_agg(t.numero_notafiscal, ', ' order by t.sequencia_notafiscal) from dbo.nota_despacho_notafiscal t
           where t.cod_grupoempresa = n.cod_grupoempresa and t.numero_nd = n.numero_nd),
         (s.ds_servico || ' - ' || s.id_servico)::varchar(255), n.cod_grupoempresa, n.numero_nd
    from achadas a
    join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd
    left join dbo.servico s on s.id_servico = n.ext_id_servico
   where (coalesce(btrim(pagador), '') = ''
          or dbo.confere_parte_nf(case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf when 'T' then n.ter_cod_cnpj_cpf
                                                 else n.rem_cod_cnpj_cpf end, pagador, por_raiz))
     and (coalesce(btrim(remetente), '') = '' or dbo.confere_parte_nf(n.rem_cod_cnpj_cpf, remetente, por_raiz))
   order by n.data_emissao desc nulls last, n.cod_grupoempresa, n.numero_nd;
end $$;

-- A party's tax id against the one asked: equal, or with `por_raiz` the same company (the first
-- eight digits of a CNPJ; a CPF whole).
create function dbo.confere_parte_nf(documento varchar, pedido varchar, por_raiz boolean)
returns boolean
language sql immutable as $$
  select case when not por_raiz or length(btrim(pedido)) <> 14 then btrim(documento) = btrim(pedido)
              else left(btrim(documento), 8) = left(btrim(pedido), 8) end
$$;
