-- The occurrence export screen's procedures.

-- The occurrences of the Scopus customer's notes (setting OCOREN_RAIZ_SCOPUS, the tax-number root
-- of its shipper) registered in the period: one row per NF of the note of each occurrence record,
-- with the register's own code and the customer's, the record's moment and the note's delivery.
-- The period arrives as the texts "yyyymmdd hh:mm:ss".
create function dbo.stored_view_oen_scopus(dt_inicio varchar, dt_final varchar)
returns table (cnpj_cpf varchar(14), numero_nf varchar, serie_nf varchar, cod_oen varchar(2), dp_dhl integer,
               data_oen date, hora_oen time, texto varchar, numero_seq integer, ext_data_entrega_realizada timestamp,
               ext_recebedor varchar, cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  with alvo as materialized (select left(coalesce(dbo.edi_parametro_valor('OCOREN_RAIZ_SCOPUS'), ''), 8) as raiz)
  select n.rem_cod_cnpj_cpf, nf.numero_notafiscal, nf.serie_nf, i.codigo_ocorr, c.dp_dhl,
         r.emissao::date, r.emissao::time, c.texto, r.numero_seq, n.ext_data_entrega_realizada, n.ext_recebedor,
         n.cod_grupoempresa, n.numero_nd
    from alvo
    cross join dbo.romaneio r
    join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa_doc
                            and n.numero_nd = case when btrim(i.num_doc) ~ '^[0-9]{1,9}$' then btrim(i.num_doc)::integer end
    join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = n.cod_grupoempresa and nf.numero_nd = n.numero_nd
    left join dbo.codocorrencia c on c.codigo = i.codigo_ocorr
   where r.tp_rol = 'O' and i.tipo_doc = 'E'
     and r.emissao between to_timestamp($1, 'YYYYMMDD HH24:MI:SS')::timestamp
                       and to_timestamp($2, 'YYYYMMDD HH24:MI:SS')::timestamp
     and alvo.raiz <> '' and dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, alvo.raiz)
   order by r.emissao, r.numero_seq, nf.sequencia_notafiscal
$$;

-- What the customer is told of an occurrence record: its occurrence code and its latest remark.
create function dbo.stproc_descricao_ocorrencia_dhl(num_seg integer)
returns table (codigo_ocorr varchar(2), anotacoes varchar(50))
language sql stable as $$
  select i.codigo_ocorr,
         (select left(h.texto, 50) from dbo.historico_ocorrencia h
           where h.cod_grupoempresa = i.cod_grp_emp_origem and h.numero_seq = i.numero_seq
           order by h.dt_hora desc, h.seq desc limit 1)::varchar(50)
    from dbo.romaneioitem i join dbo.romaneio r using (cod_grp_emp_origem, numero_seq)
   where r.tp_rol = 'O' and i.numero_seq = $1
   order by i.cod_grp_emp_origem, i.num_item
   limit 1
$$;

-- The DHL TMS OCOREN: the standard records with the customer's own occurrence codes.
create function dbo.stored_oen_dhl_antigo(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                          dt_fim timestamp, usuario varchar(10), ativar_radical integer,
                                          dateformat varchar(10), modelo varchar(10), nr_fat integer)
returns table (linha text)
language sql as $$
  select o.linha from dbo.ocoren_linhas($1, $2, $3, $4, $5, coalesce($6, 0) = 1, $9, true) o
$$;

-- The DHL OTM/FFM OCOREN as the export screen asks for it: the same lines, each with the refusal
-- (empty when the file may be written); a shipper that is no client is refused.
create function dbo.stored_oen_dhl(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                   dt_fim timestamp, usuario varchar(10), ativar_radical integer,
                                   dateformat varchar(10), modelo varchar(10), nr_fat integer, assincrono integer,
                                   tp_somente_dados integer)
returns table (linha text, ret_msg varchar(255))
language plpgsql as $$
begin
  if coalesce(ativar_radical, 0) = 1 then
    if not exists (select 1 from dbo.cliente c
                    where left(c.codigo_cnpj_cpf, 8) = left(btrim(stored_oen_dhl.codigo_cnpj_cpf), 8)) then
      linha := null;
      ret_msg := 'Expedidor não cadastrado.';
      return next;
      return;
    end if;
  elsif not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(stored_oen_dhl.codigo_cnpj_cpf)) then
    linha := null;
    ret_msg := 'Expedidor não cadastrado.';
    return next;
    return;
  end if;
  return query
  select o.linha, ''::varchar(255)
    from dbo.ocoren_linhas(stored_oen_dhl.cod_grupoempresa, stored_oen_dhl.codigo_cnpj_cpf, stored_oen_dhl.dt_ini,
                           stored_oen_dhl.dt_fim, stored_oen_dhl.usuario, coalesce(stored_oen_dhl.ativar_radical, 0) = 1,
                           stored_oen_dhl.nr_fat, true) o;
end $$;

-- The Dupont workbook's occurrences (setting OCOREN_RAIZ_DUPONT, the tax-number root of its
-- shipper) registered in the period: one row per NF of the note of each occurrence record, with
-- the note's sender and recipient names, who received it and the RG taken, and the text of the
-- record's occurrence as the customer is told it; ordered by NF number. The note is found by
-- company group and number together. The period arrives as the texts "yyyymmdd hh:mm:ss".
create function dbo.view_oen_dupont(dt_inicio varchar, dt_final varchar)
returns table (cod_grupoempresa integer, numero_nd integer, rem_nome varchar, dest_nome varchar,
               numero_nf varchar, serie_nf varchar, cod_oen varchar(2), data_oen timestamp, data_hora timestamp,
               ext_data_entrega_realizada timestamp, identificacao varchar, rg varchar, numero_seq integer,
               texto varchar)
language sql stable as $$
  with alvo as materialized (select left(coalesce(dbo.edi_parametro_valor('OCOREN_RAIZ_DUPONT'), ''), 8) as raiz)
  select n.cod_grupoempresa, n.numero_nd, n.rem_nome, n.dest_nome, nf.numero_notafiscal, nf.serie_nf,
         i.codigo_ocorr, r.emissao, r.emissao, n.ext_data_entrega_realizada, n.ext_recebedor, rc.rg, r.numero_seq,
         c.texto
    from alvo
    cross join dbo.romaneio r
    join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa_doc
                            and n.numero_nd = case when btrim(i.num_doc) ~ '^[0-9]{1,9}$' then btrim(i.num_doc)::integer end
    join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = n.cod_grupoempresa and nf.numero_nd = n.numero_nd
    left join dbo.recebedor rc on rc.cod_grupoempresa = n.cod_grupoempresa and rc.numero_nd = n.numero_nd
    left join lateral dbo.stproc_descricao_ocorrencia_dhl(r.numero_seq) d on true
    left join dbo.codocorrencia c on c.codigo = d.codigo_ocorr
   where r.tp_rol = 'O' and i.tipo_doc = 'E'
     and r.emissao between to_timestamp($1, 'YYYYMMDD HH24:MI:SS')::timestamp
                       and to_timestamp($2, 'YYYYMMDD HH24:MI:SS')::timestamp
     and alvo.raiz <> '' and dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, alvo.raiz)
   order by nf.numero_notafiscal, r.emissao, r.numero_seq, nf.sequencia_notafiscal
$$;
