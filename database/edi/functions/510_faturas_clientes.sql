-- The invoice files of the car-maker (Toyota) and of Procomp: their sequences, refusals and
-- CONEMB; the DOCCOB records are modes of dbo.doccob_fatura_linhas.

-- The next sequence of the car-maker's files (four digits, 0001 to 9999 and round again), taken
-- under a lock and recorded with who asked for it and why. Each call is one file.
create function dbo.stored_edi_toyota_seq(usuario varchar(15), comentario varchar(255), inout ret_seq varchar(4))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  proxima integer;
begin
  perform dbo.exige_usuario();
  perform pg_advisory_xact_lock(hashtext('EDI_TOYOTA_SEQ'));
  select s.seq + 1 into proxima from dbo.edi_toyota_seq s order by s.id desc limit 1;
  if proxima is null or proxima > 9999 then
    proxima := 1;
  end if;
  insert into dbo.edi_toyota_seq (seq, usuario, comentario, usuario_sessao)
  values (proxima, left(coalesce(stored_edi_toyota_seq.usuario, ''), 15), left(stored_edi_toyota_seq.comentario, 255),
          dbo.usuario_carimbo(null));
  ret_seq := lpad(proxima::text, 4, '0');
end $$;

-- Whether an invoice must not produce the Procomp files: it bills service NFs of the firm
-- (dbo.nota_fiscal not cancelled), which the customer receives otherwise.
create function dbo.naogeraconemb(cod_grupoempresa integer, numero_fat integer) returns boolean
language sql stable as $$
  select exists (select 1 from dbo.nota_fiscal n
                  where n.cod_grupoempresa_fat = $1 and n.num_fat = $2 and n.tp_cancelado <> 'S')
$$;

-- The Procomp company code of an invoice: the code of the first destination city of its notes (in
-- billing order) that has one; else a code of a city of the first note's destination state;
-- else ''. Null when the invoice bills no note.
create function dbo.arq_procomp_emp(grupo integer, fatura integer) returns varchar
language sql stable as $$
  with notas as (
    select n.dest_cidade, n.dest_estado, row_number() over (order by i.dt_inclusao, i.cod_grupoempresa, i.num_nd) as ordem
      from dbo.faturaitem i
      join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd
     where i.cod_grupoempresa_fat = $1 and i.num_fat = $2 and coalesce(i.status, '') <> 'C'
  )
  select case when not exists (select 1 from notas) then null
              else coalesce(
                (select btrim(a.emp) from notas n
                   join dbo.cidade c on dbo.normaliza(c.descricao) = dbo.normaliza(n.dest_cidade)
                                    and c.sig_estado = n.dest_estado
                   join dbo.arq_procomp a on a.cod_cidade = c.codigo
                  order by n.ordem, a.cod_cidade limit 1),
                (select btrim(a.emp) from dbo.arq_procomp a
                   join dbo.cidade c on c.codigo = a.cod_cidade
                  where c.sig_estado = (select n.dest_estado from notas n order by n.ordem limit 1)
                  order by a.cod_cidade limit 1),
                '') end::varchar
$$;

-- The next sequence of the Procomp files: the customer's highest recorded PROCEDA run plus one.
create function dbo.procomp_sequencia() returns varchar(6)
language sql stable as $$
  select lpad((coalesce(max(h.seq), 0) + 1)::text, 6, '0')::varchar(6)
    from dbo.proceda_historico h where h.cod_cnpj_cpf = btrim(dbo.edi_parametro_valor('PROCOMP_FAT_CNPJ'))
$$;

-- The CONEMB of a Procomp invoice: the standard records of the invoice's transport documents, the
-- run recorded in the client's PROCEDA history (which moves the files' sequence on).
create function dbo.stored_conemb_procomp(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                          dt_fim timestamp, usuario varchar(10), grava_historico integer,
                                          dateformat varchar(10), reservado1 integer, numero_fat integer)
returns table (linha text)
language sql as $$
  select c.linha from dbo.conemb_linhas('PADRAO', $1, $2, $3, $4, $5, 1, $9) c
$$;
