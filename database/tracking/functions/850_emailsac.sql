-- The customer-service mail of an occurrence record.

-- Stores one mail of a record; its line number is the record's next.
create function dbo.stored_iae_emailsac(cod_grupoempresa integer, numero_seq integer, email_from varchar(2500),
                                        email_to varchar(2500), email_cc varchar(2500), email_subject varchar(1000),
                                        email_dt_recebimento timestamp, email_prioridade integer,
                                        email_empresa varchar(100), email_body bytea, email_atachado bytea,
                                        email_filename varchar(50), inout email_body_txt varchar(8000),
                                        usuario varchar(15), out ret_seq integer)
language plpgsql as $$
begin
  perform pg_advisory_xact_lock(hashtext('EMAILSAC'), stored_iae_emailsac.cod_grupoempresa * 100000
                                + stored_iae_emailsac.numero_seq % 100000);
  select coalesce(max(e.seq), 0) + 1 into ret_seq from dbo.emailsac e
   where e.cod_grupoempresa = stored_iae_emailsac.cod_grupoempresa and e.numero_seq = stored_iae_emailsac.numero_seq;
  email_body_txt := left(btrim(email_body_txt), 8000);
  insert into dbo.emailsac (cod_grupoempresa, numero_seq, seq, email_from, email_to, email_cc, email_subject,
                            email_dt_recebimento, email_prioridade, email_empresa, email_body, email_atachado,
                            email_filename, email_body_txt, usuario)
  values (stored_iae_emailsac.cod_grupoempresa, stored_iae_emailsac.numero_seq, ret_seq,
          left(stored_iae_emailsac.email_from, 2500), left(stored_iae_emailsac.email_to, 2500),
          left(stored_iae_emailsac.email_cc, 2500), left(stored_iae_emailsac.email_subject, 1000),
          stored_iae_emailsac.email_dt_recebimento, stored_iae_emailsac.email_prioridade,
          left(stored_iae_emailsac.email_empresa, 100), stored_iae_emailsac.email_body,
          stored_iae_emailsac.email_atachado, coalesce(left(stored_iae_emailsac.email_filename, 50), ''),
          email_body_txt, left(stored_iae_emailsac.usuario, 15));
end $$;

-- The mails of one record, in their order.
create function dbo.getroemailsac(cod_grupoempresa integer, numero_seq integer)
returns setof dbo.emailsac
language sql stable as $$
  select * from dbo.emailsac e where e.cod_grupoempresa = $1 and e.numero_seq = $2 order by e.seq
$$;

-- A list of addresses cleaned: split at ";" and ",", each trimmed and in lower case, blanks
-- dropped, each address once in the order first met, joined by "; ". The flag and the tax id are
-- taken as the callers pass them.
create function dbo.stored_formaliza_email_v2(inout email varchar(8000), tipo integer, cnpj varchar(14))
language sql immutable as $$
  select coalesce(string_agg(a.endereco, '; ' order by a.primeira), '')::varchar(8000)
    from (select lower(btrim(p.parte)) as endereco, min(p.ordem) as primeira
            from unnest(regexp_split_to_array(coalesce($1, ''), '[;,]')) with ordinality as p (parte, ordem)
           where btrim(p.parte) <> ''
           group by lower(btrim(p.parte))) a
$$;

-- Who a record's notification goes to: the payer's contacts that are told of occurrences (not
-- SMS gateways), then those of the recipient and of the sender when they are not the payer, each
-- followed by "; " (none when the payer asks not to be told); and the payer's seller.
create function dbo.emailsac_destinatarios(pagador varchar(14), cnpj_dest varchar(14), cnpj_rem_dest varchar(14))
returns table (para text, vendedor text)
language sql stable as $$
  with clientes as (
    select btrim($1) as cnpj, 1 as ordem
    union all select btrim($2), 2 where coalesce(btrim($2), '') <> '' and btrim($2) <> coalesce(btrim($1), '')
    union all select btrim($3), 3 where coalesce(btrim($3), '') <> '' and btrim($3) <> coalesce(btrim($1), '')
  )
  select (select coalesce(string_agg(btrim(e.email) || '; ', '' order by c.ordem, e.id_seq), '')
            from clientes c join dbo.cliente_email e on e.codigo_cnpj_cpf = c.cnpj
           where e.notifica_ocorrencia and e.email not ilike '%@sms%'
             and coalesce((select p.tp_nao_envia_ocorrencia from dbo.cliente p where p.codigo_cnpj_cpf = btrim($1)), 0) = 0),
         (select coalesce(btrim(v.email), '') from dbo.vendedor_cliente vc join dbo.vendedor v on v.codigo = vc.cod_vendedor
           where vc.cod_cnpj_cpf = btrim($1) limit 1)
$$;

-- The parties of a dispatch note as the notification names them, and its route line.
create function dbo.stored_fk_ocorrencia_cliente_remetente_destinatario(doc varchar(20), grupo integer, tipo varchar(1))
returns table (rem_nome varchar, dest_nome varchar, trecho_mail text)
language sql stable as $$
  select n.rem_nome, n.dest_nome,
         'Trecho: ' || coalesce(btrim(n.rem_cidade), '') || ' - ' || coalesce(n.rem_estado, '') || ' / '
         || coalesce(btrim(n.dest_cidade), '') || ' - ' || coalesce(n.dest_estado, '')
    from dbo.nota_despacho n
   where $3 = 'E' and btrim($1) ~ '^[0-9]{1,9}$' and n.cod_grupoempresa = $2 and n.numero_nd = btrim($1)::integer
$$;

-- The remarks of a record for its notification, by date.
create function dbo.gethistoricoocorrenciaemailnotificacao(grp integer, ro integer)
returns table (dt_hora timestamp, texto varchar)
language sql stable as $$
  select h.dt_hora, h.texto from dbo.historico_ocorrencia h
   where h.cod_grupoempresa = $1 and h.numero_seq = $2 order by h.dt_hora, h.seq
$$;

-- The lines a dispatch note adds to its notification: volumes, the pick-up place, the service
-- and the delivery limit (each null when the note has none).
create function dbo.emailsac_detalhes_nd(grupo integer, nd integer)
returns table (volumes integer, local_coleta text, servico varchar, limite timestamp)
language sql stable as $$
  select n.quant_tot_volume,
         case when n.local_coleta_cod_cidade is not null then
           concat_ws(' ', btrim(n.local_coleta), btrim(n.local_coleta_endereco_log), btrim(n.local_coleta_endereco),
                     btrim(n.local_coleta_endereco_nr), btrim(n.local_coleta_endereco_compl),
                     btrim(n.local_coleta_bairro), btrim(c.descricao), c.sig_estado) end,
         s.ds_servico, n.dt_limite_entrega
    from dbo.nota_despacho n
    left join dbo.cidade c on c.codigo = n.local_coleta_cod_cidade
    left join dbo.servico s on s.id_servico = n.ext_id_servico
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;
