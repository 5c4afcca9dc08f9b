-- Whether the print of note `grp`/`nd` must show its freight values whatever the clerk chose:
-- a freight the consignee pays in cash on delivery (avista "S", cif_fob "F") prints the amount
-- the driver collects beside "Receber Frete no ato da Entrega". False for any other or unknown
-- note.
create function dbo.getimprimirvalor(grp integer, nd integer)
returns boolean
language sql stable as $$
  select coalesce((select n.avista = 'S' and n.cif_fob = 'F'
                     from dbo.nota_despacho n
                    where n.cod_grupoempresa = $1 and n.numero_nd = $2), false)
$$;
